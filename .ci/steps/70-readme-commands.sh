#!/usr/bin/env bash
# The README's quick start and Windows commands, run as a new user runs
# them: word for word, one by one, in a fresh clone of the repository and
# with a home directory of its own (so Wine makes its prefix anew). The
# test suite's command is the one .ci/run has run already; here it is only
# checked to be that command, word for word. Each command must end with
# status 0; the UTF-8 view must show the logo's box characters, and the
# Windows program under Wine must write the same report as the native one.
set -euo pipefail
cd "$(dirname "$0")/../.."
repository=$(pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/zolven-readme-XXXXXX")
export HOME="$work/home"
mkdir -p "$HOME"
cleanup() {
  if command -v wineserver >/dev/null 2>&1 && [ -d "$HOME/.wine" ]; then
    WINEPREFIX="$HOME/.wine" wineserver -k 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
git clone --quiet --no-hardlinks "$repository" "$work/zolven"

# The indented command lines of the sections "## Quick start" and
# "### Windows", in their order.
mapfile -t commands < <(awk '
  /^#+ / { inside = ($0 == "## Quick start" || $0 == "### Windows") }
  inside && /^    [^ ]/ { print substr($0, 5) }
' "$work/zolven/README.md")
[ ${#commands[@]} -ge 5 ] || {
  echo "FAIL: the README's quick start and Windows commands were not found" >&2
  exit 1
}

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
cd "$work/zolven"
for command in "${commands[@]}"; do
  echo "\$ $command"
  case $command in
    *ctest*)
      grep -qxF "$command" "$repository/.ci/run" || {
        echo "FAIL: .ci/run does not run the README's test command" >&2
        exit 1
      }
      echo "(run by .ci/run)"
      continue
      ;;
    sudo\ *)
      # Root, as in CI, may have no sudo; apt-get must find every package
      # installed already (it asks before it installs, and no one answers).
      command=${command#sudo }
      "${sudo[@]}" bash -euo pipefail -c "$command" </dev/null >"$work/out" 2>"$work/err" || {
        cat "$work/out" "$work/err" >&2
        echo "FAIL: the command ended with an error" >&2
        exit 1
      }
      ;;
    *)
      bash -euo pipefail -c "$command" </dev/null >"$work/out" 2>"$work/err" || {
        cat "$work/out" "$work/err" >&2
        echo "FAIL: the command ended with an error" >&2
        exit 1
      }
      ;;
  esac
  case $command in
    *"| iconv -f CP437 -t UTF-8"*)
      grep -q "═══╗ ╔══╗" "$work/out" || {
        echo "FAIL: the UTF-8 view shows no box characters" >&2
        exit 1
      }
      ;;
    wine\ *)
      native=${command#wine }
      native=build/zolven${native#build-windows/zolven.exe}
      bash -c "$native" </dev/null >"$work/native" 2>/dev/null
      cmp -s "$work/out" "$work/native" || {
        echo "FAIL: zolven.exe under Wine wrote another report than build/zolven" >&2
        exit 1
      }
      ;;
  esac
done
echo "the README's quick start and Windows commands ran as written"
