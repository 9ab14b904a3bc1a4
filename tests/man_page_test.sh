#!/usr/bin/env bash
# Checks the manual page: groff formats it without a single warning (all
# warning categories on), man-db does too at 80 columns, its title line
# carries the project's version, the startup line and usage line that the
# program prints stand in it word for word, and so does every option of the
# help.
#
# usage: man_page_test.sh MANUAL_PAGE VERSION ZOLVEN_BINARY
# Exit status 77 (skipped) only when groff is not installed outside CI.
set -euo pipefail

page=$1
version=$2
binary=$3

if ! command -v groff >/dev/null 2>&1; then
  if [ "${CI:-}" = true ]; then
    echo "FAIL: groff is not installed (groff-base is listed in .ci/packages)" >&2
    exit 1
  fi
  echo "SKIP: groff is not installed; the manual page was not checked"
  exit 77
fi

export LC_ALL=C.UTF-8 MANWIDTH=80
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

for device in ascii utf8; do
  if ! warnings=$(groff -man -ww -z -T"$device" "$page" 2>&1); then
    fail "groff -T$device could not format $page"
  fi
  [ -z "$warnings" ] || fail "groff -man -ww -T$device warns:"$'\n'"$warnings"
done

if command -v man >/dev/null 2>&1; then
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null) ||
    fail "man could not format $page"
  [ -z "$warnings" ] || fail "man --warnings warns:"$'\n'"$warnings"
else
  echo "note: man is not installed; checked with groff alone"
fi

title=$(grep -m1 '^\.TH ' "$page")
case "$title" in
  *"\"zolven $version\""*) ;;
  *) fail "the title line does not name zolven $version: $title" ;;
esac

# The manual as a reader sees it, every run of blanks and line ends as one
# blank, so that a message broken over two lines still matches.
flatten() { tr -s ' \t\n' '   ' | sed 's/^ //; s/ $//'; }
rendered=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null | flatten)
console=$("$binary" 2>&1 >/dev/null || true)
startup=$(printf '%s\n' "$console" | grep -m1 '^ZOLVEN ' | flatten)
usage=$(printf '%s\n' "$console" | grep -m1 'Usage: ' | sed 's/^ *//' | flatten)
[ -n "$startup" ] && [ -n "$usage" ] ||
  fail "the program printed no startup line or usage line"
for line in "$startup" "$usage"; do
  [[ "$rendered" == *"$line"* ]] || fail "the manual does not show: $line"
done

# Every option that --help lists (the help is made from the program's option
# table) stands in the manual too ("/Fdate" as /F, "/minimum#" as /minimum).
help=$("$binary" --help)
while read -r option; do
  [[ "$rendered" == *"$option"* ]] ||
    fail "the manual does not name the option $option that --help lists"
done < <(printf '%s\n' "$help" |
  sed -n 's/^  \([-/][^ ,]*\(, [-/][^ ,]*\)*\) .*/\1/p' | tr ',' '\n' |
  sed 's/^ *//; s/^\(\/[A-Z]\)[a-z]*$/\1/; s/#$//')
# The nightly bulletin's batch line and the nightly job's crontab line stand
# word for word in both.
for nightly in \
  'ZOLVEN C:\PCB\CALLER C:\PCB\GEN\BLT3 /G /Flastmonth /Tlastmonth /L20 /U' \
  '0 4 * * * zolven bbs/CALLER bbs/BLT3 /G /Q /K /L20 /Flastmonth/Tlastmonth'; do
  [[ "$rendered" == *"$nightly"* ]] || fail "the manual does not show: $nightly"
  [[ "$help" == *"$nightly"* ]] || fail "--help does not show: $nightly"
done

# The JSON report's members, as an empty log's document has them, are the
# entries of the manual's JSON section, in the same order.
written=$("$binary" /dev/null /J 2>/dev/null |
  sed -n 's/^  "\([A-Za-z]*\)":.*/\1/p' | tr '\n' ' ')
described=$(sed -n '/^\.SH JSON REPORT/,/^\.PP/p' "$page" |
  sed -n '/^\.TP$/{n;s/^\.B \([A-Za-z]*\)$/\1/p;}' | tr '\n' ' ')
[ -n "$written" ] && [ "$written" = "$described" ] ||
  fail "the JSON members written ($written) are not those the manual" \
    "describes ($described)"

# How a file whose name begins with a hyphen is named, and the refusals of
# the command line that the program prints.
for text in ./-G 'ZOLVEN: unexpected argument' 'ZOLVEN: invalid board name'; do
  [[ "$rendered" == *"$text"* ]] || fail "the manual does not show: $text"
done
[[ "$help" == *./-G* ]] || fail "--help does not show: ./-G"

[ "$failed" -eq 0 ] && echo "manual page $page: no warnings, version $version"
exit "$failed"
