#!/usr/bin/env bash
# The pair's lock for zolven.exe under Wine: a run that waits for another
# run's lock looks at its names once it has the lock, so a report name made
# a link to the log meanwhile is refused and the log left as it was; and a
# file in the lock file's name that is no lock file (content, a FIFO, a
# read-only empty file, a link, a dangling link) refuses the run, left as it
# was with what a link leads to.
#
#   lock_test.sh WINE PATH/zolven.exe
set -u
wine=$1
program=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/zolven-lock-XXXXXX")
trap 'exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT
printf '%s\r\n' '10-01-87 (18:02) DAVE MILLER (OAK PARK, IL)' \
  '      (D) IOTA.ZIP Completed using X' '      Logoff (18:31)' >"$work/log"
mkdir "$work/run" && cd "$work/run" || exit 2
failed=0

# Each case starts from the log (also as the first of a series) and an old
# report alone.
fresh() {
  rm -rf ./*
  cp ../log LOG
  cp ../log C1
  printf 'OLDR' >R
}

# Waits up to 20 seconds for a command to succeed.
await() {
  local n=0
  until "$@"; do
    n=$((n + 1))
    [ $n -lt 2000 ] || return 1
    sleep 0.01
  done
}

# result NAME WHY: one line for the case.
result() {
  if [ -z "$2" ]; then
    echo "[PASS] $1"
  else
    echo "[FAIL] $1: $2"
    failed=1
  fi
}

# swapped NAME CHANGE ARGUMENTS...: a first run writing R holds the lock
# while it reads a download list from a FIFO; a second run with ARGUMENTS
# waits for it; CHANGE is run; the first run is handed a line too long and
# stops, releasing the lock. The second run must refuse R.
swapped() {
  local name=$1 change=$2 why=""
  shift 2
  fresh
  rm -f ../fifo
  mkfifo ../fifo
  exec 3<>../fifo
  "$wine" "$program" - R /D <../fifo >/dev/null 2>first.err &
  local first=$!
  await test -e R.zolven-lock || why+="the first run took no lock; "
  "$wine" "$program" "$@" >/dev/null 2>err &
  local second=$!
  await grep -q 'waiting for another run writing R' err ||
    why+="the second run did not wait; "
  eval "$change"
  printf '%0200d\n' 0 >&3
  exec 3>&-
  wait $first
  wait $second
  local status=$?
  [ $status = 1 ] || why+="status $status, expected 1; "
  grep -q "can't write to R" err || why+="no refusal in: $(cat err); "
  cmp -s LOG ../log || why+="the log changed; "
  cmp -s C1 ../log || why+="the series' first log changed; "
  rm -f first.err err
  result "$name" "$why"
}

swapped "report made a link to the log while waiting" \
  'rm R; ln -s LOG R' LOG R
swapped "report made a link to the log while waiting, /G" \
  'rm R; ln -s LOG R' LOG R /G
swapped "report made a link to a series member while waiting" \
  'rm R; ln -s C1 R' C R /N

# planted NAME LOCK-FILE ARGUMENTS...: the lock file's name holds content.
planted() {
  local name=$1 lock=$2 why=""
  shift 2
  fresh
  echo mine >"$lock"
  "$wine" "$program" "$@" >/dev/null 2>err
  local status=$?
  [ $status = 1 ] || why+="status $status, expected 1; "
  grep -q "can't lock R: another file has the name .*R\.zolven-lock$" err ||
    why+="no message in: $(cat err); "
  [ "$(cat "$lock")" = mine ] || why+="$lock changed; "
  [ "$(cat R)" = OLDR ] || why+="R changed; "
  [ "$(ls | wc -l)" = 5 ] || why+="files left: $(ls | tr '\n' ' '); "
  result "$name" "$why"
}

planted "content in the report's lock file" R.zolven-lock LOG R /G

# Plants the lock file's name in the current directory as KIND; a link
# leads to ../other/EMPTY, an empty file (a dangling one to ../other/none).
plant() {
  rm -rf ../other
  mkdir ../other
  : >../other/EMPTY
  case $1 in
    fifo) mkfifo R.zolven-lock ;;
    read-only) : >R.zolven-lock && chmod 444 R.zolven-lock ;;
    link) ln -s ../other/EMPTY R.zolven-lock ;;
    dangling) ln -s ../other/none R.zolven-lock ;;
  esac
}

# What a planted lock file's name must still be after the runs.
unchanged() {
  case $1 in
    fifo) [ -p R.zolven-lock ] ;;
    read-only) [ -f R.zolven-lock ] && [ ! -s R.zolven-lock ] ;;
    link) [ "$(readlink R.zolven-lock)" = ../other/EMPTY ] ;;
    dangling) [ "$(readlink R.zolven-lock)" = ../other/none ] ;;
  esac && [ -f ../other/EMPTY ] && [ ! -e ../other/none ] &&
    [ "$(ls ../other)" = EMPTY ]
}

# refused KIND TRIALS RUNS: TRIALS times, RUNS runs at once write the pair
# R, RG with the lock file's name planted as KIND; every run must be refused
# with the message, the pair and the planted name left as they were.
refused() {
  local kind=$1 trials=$2 runs=$3 why="" trial k status
  for trial in $(seq "$trials"); do
    fresh
    plant "$kind"
    local pids=()
    for k in $(seq "$runs"); do
      "$wine" "$program" LOG R /G >/dev/null 2>"err$k" &
      pids+=($!)
    done
    for k in $(seq "$runs"); do
      wait "${pids[k - 1]}"
      status=$?
      # A run that wrote nothing at all, not even the startup line, was
      # never started: Wine's own start now and then fails so, about once
      # in 500 runs at once, with status 1. That run is made once more.
      if [ ! -s "err$k" ]; then
        "$wine" "$program" LOG R /G >/dev/null 2>"err$k"
        status=$?
      fi
      [ $status = 1 ] || why+="run $k: status $status; "
      grep -q "can't lock R: another file has the name .*R\.zolven-lock$" \
        "err$k" || why+="run $k: no message, last line: $(tail -n1 "err$k"); "
    done
    [ "$(cat R)" = OLDR ] || why+="R changed; "
    [ ! -e RG ] || why+="RG made; "
    unchanged "$kind" || why+="the planted name or its target changed; "
    rm -f err*
    [ "$(ls -A | wc -l)" = 4 ] || why+="files left: $(ls -A | tr '\n' ' '); "
    if [ -n "$why" ]; then
      why="trial $trial: $why"
      break
    fi
  done
  result "planted $kind, $runs at once, $trials trials" "$why"
}

refused fifo 70 6
refused read-only 70 6
refused link 20 1
refused dangling 20 1
exit $failed
