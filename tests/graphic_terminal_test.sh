#!/usr/bin/env bash
# Shows graphic reports on a real terminal emulator (a tmux pane of 80 x 25)
# and checks what a caller sees: the frame drawn through cursor saves,
# restores and row positioning, the logo, the texts, the statistics below,
# and the colours of each part.
#
# usage: graphic_terminal_test.sh ZOLVEN_BINARY CASES_DIR
# Exit status 77 (skipped) only when tmux is not installed outside CI.
set -euo pipefail

if ! command -v tmux >/dev/null 2>&1; then
  if [ "${CI:-}" = true ]; then
    echo "FAIL: tmux is not installed (it is listed in .ci/packages)" >&2
    exit 1
  fi
  echo "SKIP: tmux is not installed; the graphic report was not shown on a terminal"
  exit 77
fi

binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
cases=$(cd "$2" && pwd)

export LC_ALL=C.UTF-8 TERM=xterm-256color SHELL=/bin/sh
unset TMUX  # a private server, also when run from inside tmux
work=$(mktemp -d /tmp/zolven-terminal.XXXXXX)  # short: the socket lives here
socket="$work/tmux.sock"
tmuxc() { tmux -u -S "$socket" -f /dev/null "$@"; }
cleanup() {
  tmuxc kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_row N TEXT: row N of the screen (from 1) reads TEXT, trailing
# blanks aside.
expect_row() {
  local got=${rows[$(($1 - 1))]}
  [ "$got" = "$2" ] || fail "row $1 is"$'\n'"  [$got]"$'\n'"not"$'\n'"  [$2]"
}

# state_at N NEEDLE: the attributes in force where NEEDLE first stands on
# row N, as "bold=B reverse=R fg=F bg=B" (39/49: the defaults). tmux writes
# only changes, carried from the top of the capture, so all rows before
# the one asked for are followed too.
state_at() {
  awk -v row="$1" -v needle="$2" '
    function apply(params,   n, p, i) {
      n = split(params, p, ";")
      if (n == 0) { n = 1; p[1] = 0 }
      for (i = 1; i <= n; i++) {
        v = p[i] + 0
        if (v == 0) { bold = 0; reverse = 0; fg = 39; bg = 49 }
        else if (v == 1) bold = 1
        else if (v == 22) bold = 0
        else if (v == 7) reverse = 1
        else if (v == 27) reverse = 0
        else if ((v >= 30 && v <= 37) || v == 39) fg = v
        else if ((v >= 40 && v <= 47) || v == 49) bg = v
      }
    }
    # Follows the SGR sequences of the first `stop` bytes of `line`.
    function follow(line, stop,   rest, at, end, seq) {
      rest = substr(line, 1, stop)
      while ((at = index(rest, "\033[")) > 0) {
        rest = substr(rest, at + 2)
        end = match(rest, /[A-Za-z]/)
        seq = substr(rest, 1, end - 1)
        if (substr(rest, end, 1) == "m") apply(seq)
        rest = substr(rest, end + 1)
      }
    }
    BEGIN { bold = 0; reverse = 0; fg = 39; bg = 49 }
    NR < row { follow($0, length($0)); next }
    NR == row {
      at = index($0, needle)
      if (at == 0) { print "absent"; exit }
      follow($0, at - 1)
      printf "bold=%d reverse=%d fg=%d bg=%d\n", bold, reverse, fg, bg
      exit
    }' "$colours"
}

expect_state() {
  local got
  got=$(state_at "$1" "$2")
  [ "$got" = "$3" ] || fail "row $1 at '$2': $got, not $3"
}

# show CASE: runs the case's arguments in a fresh directory, converts the
# graphic report from code page 437 and shows it in a new 80 x 25 pane.
# Leaves the plain capture in $screen (array `rows`) and the one with
# attributes in $colours.
show() {
  local dir="$work/$1" args
  mkdir -p "$dir"
  cp "$cases/$1/LOG" "$dir/"
  mapfile -t args <"$cases/$1/args"
  (cd "$dir" && "$binary" "${args[@]}") >/dev/null 2>&1 ||
    { fail "$1: the run failed"; return 1; }
  iconv -f CP437 -t UTF-8 "$dir/REPORTG" >"$dir/REPORTG.utf8"
  # A new pane starts with its cursor at the top left, where the report's
  # erase-display expects it.
  tmuxc new-session -d -s "$1" -x 80 -y 25 -c "$dir" \
    "cat REPORTG.utf8; touch shown; exec sleep 300"
  local i previous="" now=""
  for ((i = 0; i < 100; i++)); do
    [ -e "$dir/shown" ] && break
    sleep 0.1
  done
  [ -e "$dir/shown" ] || { fail "$1: the report was not shown in 10 s"; return 1; }
  # Shown by cat, maybe not yet drawn by tmux: wait for the screen to settle.
  for ((i = 0; i < 50; i++)); do
    now=$(tmuxc capture-pane -p -e -t "$1")
    [ -n "$previous" ] && [ "$now" = "$previous" ] && break
    previous=$now
    sleep 0.1
  done
  screen="$dir/screen.txt"
  colours="$dir/colours.txt"
  tmuxc capture-pane -p -t "$1" >"$screen"
  tmuxc capture-pane -p -e -t "$1" >"$colours"
  tmuxc kill-session -t "$1"
  mapfile -t rows <"$screen"
  while [ ${#rows[@]} -lt 25 ]; do rows+=(""); done
  echo "== $1 on an 80 x 25 terminal:"
  sed 's/^/|/' "$screen"
}

repeat() { local s="" i; for ((i = 0; i < $2; i++)); do s+=$1; done; printf '%s' "$s"; }
pad() { printf "%-${2}s" "$1"; }  # in C.UTF-8, widths count characters

# The logo rows as the plain report of the same run prints them (columns 8
# to 37 of its lines 2 to 4).
logo_rows() {
  local line k=0
  while IFS= read -r line; do
    k=$((k + 1))
    [ $k -ge 2 ] && [ $k -le 4 ] && printf '%s\n' "${line:7:30}"
  done < <(iconv -f CP437 -t UTF-8 "$cases/$1/expected/REPORT" | tr -d '\r')
}

# The frame: columns 2 to 77 of rows 1 to 5, the texts from column 39;
# row 6 empty, or the board's name centred there when one is given.
check_banner() {
  local logo edge
  mapfile -t logo < <(logo_rows "$1")
  edge=$(repeat ═ 74)
  expect_row 1 " ╔${edge}╗"
  expect_row 2 " ║    ${logo[0]}  $(pad "Popular File and Statistics Report" 38)║"
  expect_row 3 " ║    ${logo[1]}  $(pad "Version 2.4 - October 19, 1987" 38)║"
  expect_row 4 " ║    ${logo[2]}  $(pad "A Corvane BBS Utility - Graphic BLT" 38)║"
  expect_row 5 " ╚${edge}╝"
  expect_row 6 "${2:+$(printf '%*s' $(((80 - ${#2}) / 2)) '')$2}"
  local frame="bold=1 reverse=0 fg=33 bg=44"
  expect_state 1 "╔" "$frame"
  expect_state 1 "╗" "$frame"
  expect_state 2 "║" "$frame"
  expect_state 2 "${logo[0]}" "$frame"
  expect_state 2 "Popular" "bold=1 reverse=0 fg=37 bg=44"
  expect_state 3 "Version" "bold=1 reverse=0 fg=37 bg=44"
  expect_state 4 "A Corvane" "bold=1 reverse=0 fg=37 bg=44"
  expect_state 4 "   ║" "$frame"
  expect_state 5 "╚" "$frame"
  expect_state 5 "╝" "$frame"
}

show graphic-reference-report
check_banner graphic-reference-report
expect_row 7 "                    Statistics from 10-01-87 to 10-15-87"
expect_row 8 ""
expect_row 9 "               Downloads:  10 attempted, 8 successful: 80%"
expect_row 10 "               Uploads:    2 attempted, 2 successful: 100%"
expect_row 11 ""
expect_row 12 "   Download protocol: X(62.5%)  Z(37.5%)"
expect_row 13 "     Upload protocol: Z(100.0%)"
expect_row 14 ""
expect_row 15 "   Total unique files downloaded: 4    Download to upload ratio: 4.0 to 1"
expect_row 16 ""
expect_row 17 "Files Downloaded 4 Times"
expect_row 18 "   GAMES.ZIP"
expect_row 19 ""
expect_row 20 "Files Downloaded 2 Times"
expect_row 21 "   UTIL.ARC"
expect_row 22 ""
expect_row 23 "Files Downloaded 1 Time"
expect_row 24 "   NEWS.TXT       TEXT.TXT"
expect_row 25 ""
expect_state 7 "Statistics" "bold=0 reverse=0 fg=32 bg=49"
expect_state 9 "Downloads" "bold=1 reverse=0 fg=33 bg=49"
expect_state 10 "Uploads" "bold=1 reverse=0 fg=33 bg=49"
expect_state 13 "Upload protocol" "bold=1 reverse=0 fg=33 bg=49"
expect_state 15 "Total" "bold=0 reverse=1 fg=37 bg=49"
expect_state 17 "Files" "bold=1 reverse=0 fg=37 bg=49"
expect_state 18 "GAMES.ZIP" "bold=1 reverse=0 fg=34 bg=49"
expect_state 24 "TEXT.TXT" "bold=1 reverse=0 fg=34 bg=49"

# Without a completed upload, reverse video runs to the end of the report.
show graphic-no-uploads-reverse-to-the-end
check_banner graphic-no-uploads-reverse-to-the-end
expect_row 15 "   Total unique files downloaded: 2No files uploaded!"
expect_row 18 "Files Downloaded 2 Times"
expect_row 19 "   GAMES.ZIP"
expect_state 15 "Total" "bold=0 reverse=1 fg=37 bg=49"
expect_state 18 "Files" "bold=1 reverse=1 fg=37 bg=49"
expect_state 22 "UTIL.ARC" "bold=1 reverse=1 fg=34 bg=49"

# With /U the uploaded files follow the list, in the list's colours.
show uploads-in-the-graphic-report
check_banner uploads-in-the-graphic-report
expect_row 15 "   Total unique files downloaded: 1    Download to upload ratio: 0.3 to 1"
expect_row 17 "Files Downloaded 1 Time"
expect_row 18 "   GAMES.ZIP"
expect_row 19 ""
expect_row 20 "Files Uploaded"
expect_row 21 "   NEW.ZIP        LONGNAME1234.ZIP"
expect_row 22 ""
expect_state 20 "Files" "bold=1 reverse=0 fg=37 bg=49"
expect_state 21 "NEW.ZIP" "bold=1 reverse=0 fg=34 bg=49"
expect_state 21 "LONGNAME1234.ZIP" "bold=1 reverse=0 fg=34 bg=49"

# /B and /K: the board's name centred under the frame in its bold yellow,
# and the ranking in two columns, each name bold blue after a count in
# bold yellow.
show compact-ranking-and-board-in-the-graphic-report
check_banner compact-ranking-and-board-in-the-graphic-report "The Tool Shop"
expect_state 6 "The Tool Shop" "bold=1 reverse=0 fg=33 bg=49"
expect_row 18 "Most Downloaded Files"
expect_row 19 "  1. GAMES.ZIP       4       3. NEWS.TXT        1"
expect_row 20 "  2. UTIL.ARC        2       3. TEXT.TXT        1"
expect_state 18 "Most" "bold=1 reverse=0 fg=37 bg=49"
expect_state 19 "GAMES.ZIP" "bold=1 reverse=0 fg=34 bg=49"
expect_state 19 "NEWS.TXT" "bold=1 reverse=0 fg=34 bg=49"
expect_state 20 "TEXT.TXT" "bold=1 reverse=0 fg=34 bg=49"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "PASS: the graphic reports look right on the terminal"
