#!/usr/bin/env bash
# The Debian package: builds it with cpack in a build directory of its own,
# installs it with dpkg, runs the installed zolven on the sample caller log
# (report to a file with its graphic copy, and to standard output), checks
# the installed manual page, and removes the package again.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)
build=${ZOLVEN_PACKAGE_BUILD:-"$repo/build-package"}  # own build directory
installed=/usr/bin/zolven

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

cmake -S . -B "$build" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/zolven_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/zolven_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || {
  echo "FAIL: cpack made no single zolven_*.deb in $build" >&2
  exit 1
}
deb=${debs[0]}
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

work=$(mktemp -d /tmp/zolven-package.XXXXXX)
cleanup() {
  "${sudo[@]}" dpkg -r zolven >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"${sudo[@]}" dpkg -i "$deb"
[ "$(dpkg-query -W -f='${Status}' zolven)" = "install ok installed" ] ||
  fail "dpkg does not list zolven as installed"
dpkg -L zolven | grep -qx "$installed" || fail "the package has no $installed"
dpkg -L zolven | grep -qx /usr/share/man/man1/zolven.1 ||
  fail "the package has no manual page"

# A report to a file, with the graphic copy beside it.
cp examples/CALLER "$work/CALLER"
status=0
(cd "$work" && "$installed" CALLER REPORT /G 2>console.txt) || status=$?
[ "$status" -eq 0 ] || fail "installed zolven ended with status $status"
grep -aq "Popular File and Statistics Report" "$work/REPORT" ||
  fail "REPORT has no banner"
grep -aq "Files Downloaded" "$work/REPORT" || fail "REPORT lists no files"
grep -aq $'\r$' "$work/REPORT" || fail "REPORT lines do not end in CR LF"
[ "$(head -c 4 "$work/REPORTG")" = $'\x1b[2J' ] ||
  fail "REPORTG does not begin by clearing the screen"
grep -aq "Files Downloaded" "$work/REPORTG" || fail "REPORTG lists no files"
grep -q "ran for" "$work/console.txt" || fail "no elapsed-time line"

# The report to standard output, the caller log from a pipe.
"$installed" /dev/stdin /3 <examples/CALLER >"$work/stdout.txt" 2>/dev/null ||
  fail "installed zolven failed on a pipe"
grep -aq "Files Downloaded" "$work/stdout.txt" ||
  fail "no report on standard output"

if command -v man >/dev/null 2>&1; then
  MANWIDTH=80 man -P cat zolven 2>/dev/null | grep -q "callerfile" ||
    fail "man does not show the manual page"
fi

"${sudo[@]}" dpkg -r zolven
[ ! -e "$installed" ] || fail "$installed is still there after dpkg -r"
echo "package $(basename "$deb"): installed, ran, removed"
