#!/usr/bin/env bash
# Runs two zolven binaries (an older and a newer build, say) on every golden
# case and on every benchmark input, and reports any difference in standard
# output, standard error, exit status or the files a run leaves behind. A
# speed change must leave all of them as they were.
#
#   bench/same_output.sh OLD NEW [SCRATCH]
#
# SCRATCH is the benchmark's scratch directory (default /tmp/zolven-bench):
# each *.in there is read as a caller log (a list, by /D, when its name
# starts with "list-"), with the graphic report as well. The elapsed seconds
# of the last line of standard error are not compared.
set -euo pipefail

[ $# -ge 2 ] || { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2; }
repo=$(cd "$(dirname "$0")/.." && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
scratch=${3:-/tmp/zolven-bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

differences=0
compared=0

# Runs binary $1 in directory $2 with the arguments of file $3 and standard
# input $4, leaving out, err and status beside the directory.
run_in() {
  local binary=$1 dir=$2 arguments=() status=0
  [ -s "$3" ] && mapfile -t arguments <"$3"
  (cd "$dir" && "$binary" "${arguments[@]}" <"$4" >"$dir.out" 2>"$dir.err") || status=$?
  echo "$status" >"$dir.status"
  sed -i -E 's/ran for [0-9]+ seconds?/ran for N seconds/' "$dir.err"
}

# Compares the two runs $1 and $2 (directories with .out, .err, .status).
compare() {
  local label=$1 what
  compared=$((compared + 1))
  for what in out err status; do
    if ! cmp -s "$2.$what" "$3.$what"; then
      echo "DIFFERENT $what: $label"
      differences=$((differences + 1))
    fi
  done
  if ! diff -r -q "$2" "$3" >/dev/null; then
    echo "DIFFERENT files: $label"
    differences=$((differences + 1))
  fi
}

for case_dir in "$repo"/tests/cases/*/; do
  name=$(basename "$case_dir")
  for side in old new; do
    dir="$work/$side-$name"
    mkdir -p "$dir"
    find "$case_dir" -mindepth 1 -maxdepth 1 ! -name 'expected*' ! -name args \
      ! -name stdin -exec cp -a {} "$dir/" \;
  done
  input=/dev/null
  [ -f "$case_dir/stdin" ] && input="$case_dir/stdin"
  run_in "$old" "$work/old-$name" "$case_dir/args" "$input"
  run_in "$new" "$work/new-$name" "$case_dir/args" "$input"
  compare "case $name" "$work/old-$name" "$work/new-$name"
done

shopt -s nullglob
for input in "$scratch"/*.in; do
  name=$(basename "$input" .in)
  printf '%s\n' "$input" REPORT /G >"$work/$name.args"
  case "$name" in list-*) echo /D >>"$work/$name.args" ;; esac
  for side in old new; do
    mkdir -p "$work/$side-$name"
    run_in "${!side}" "$work/$side-$name" "$work/$name.args" /dev/null
  done
  compare "input $name" "$work/old-$name" "$work/new-$name"
  rm -rf "$work/old-$name" "$work/new-$name"
done

echo "$compared runs compared, $differences differences"
[ "$differences" -eq 0 ]
