#!/usr/bin/env bash
# The report files against names changed while a run goes on, with real
# processes; strace's delays hold a run still at one system call so that the
# change surely falls into that moment.
#
# usage: report_race_test.sh ZOLVEN_BINARY CASES_DIR
# Exit status 77 (skipped) outside CI only, when strace is missing.
set -uo pipefail

if ! command -v strace >/dev/null 2>&1; then
  if [ "${CI:-}" = true ]; then
    echo "FAIL: strace is not installed (it is listed in .ci/packages)" >&2
    exit 1
  fi
  echo "SKIP: strace is not installed; no race was tried"
  exit 77
fi

zolven=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
cases=$(cd "$2" && pwd)
work=$(mktemp -d /tmp/zolven-race.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

logA=$cases/html-caller-log-reference-report/CALLER
logB=$cases/caller-v12-date-lines/CALLER
"$zolven" "$logA" refA >/dev/null 2>&1
"$zolven" "$logB" refB >/dev/null 2>&1

# strace_at CALL N DELAY_US COMMAND...: the run held still for DELAY_US once
# its Nth CALL has returned. (LeakSanitizer cannot run under a tracer.)
strace_at() {
  local call=$1 n=$2 delay=$3
  shift 3
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -qq -f -o /dev/null -e trace="$call" \
    -e inject="$call":delay_exit="$delay":when="$n" "$@"
}

# The report's name made a link to the input while the run is held at each
# of its first stats in turn: the input is never written over, whatever
# the run's status.
stats=$(ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  strace -qq -f -e trace=newfstatat -o "$work/trace" \
  "$zolven" "$logA" probe >/dev/null 2>&1
  grep -c newfstatat "$work/trace")
[ "$stats" -gt 5 ] || fail "the run makes $stats stats: no stat to hold"
for n in $(seq 1 "$stats"); do
  rm -rf d && mkdir d && cp "$logA" d/IN && echo old >d/R
  strace_at newfstatat "$n" 300000 "$zolven" d/IN d/R >/dev/null 2>&1 &
  run=$!
  sleep 0.15
  (cd d && ln -s IN R.new && mv -T R.new R)
  wait $run
  cmp -s d/IN "$logA" || fail "held at stat $n: the input was written over"
done

# The reports' directory renamed while the run reads: the reports are
# written where the directory went, and nothing is left beside them; a run
# told to end there leaves the old reports alone and nothing else.
for ending in none TERM; do
  rm -rf d d2 fifo && mkdir d && mkfifo fifo
  echo old >d/R && echo "old graphic" >d/RG
  "$zolven" fifo d/R /G >/dev/null 2>err &
  run=$!
  pids+=($run)
  exec 5>fifo
  for _ in $(seq 100); do [ -e d/R.zolven-lock ] && break; sleep 0.02; done
  mv d d2
  if [ $ending = TERM ]; then
    sleep 0.1
    kill -TERM $run
    exec 5>&-
    wait $run
    [ "$(cat d2/R)" = old ] && [ "$(cat d2/RG)" = "old graphic" ] ||
      fail "directory renamed, run ended: the old reports changed"
  else
    cat "$logA" >&5
    exec 5>&-
    wait $run || fail "directory renamed: status $?: $(cat err)"
    cmp -s d2/R refA || fail "directory renamed: no new report in d2"
  fi
  left=$(ls -A d2 | grep -v '^RG\?$')
  [ -z "$left" ] || fail "directory renamed ($ending): left $left"
  [ -e d ] && fail "directory renamed ($ending): d made anew"
done

# wait_for_lock FILE, wait_for_text FILE TEXT: up to some seconds.
wait_for_lock() {
  for _ in $(seq 200); do [ -e "$1" ] && return 0; sleep 0.02; done
  return 1
}
wait_for_text() {
  for _ in $(seq 150); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.02; done
  return 1
}

# The lock file unlinked by its holder and made anew by a third run before
# the waiting run has it: the waiting run takes the new lock in turn, and
# writes only after the third run.
rm -rf d fa fc && mkdir d && mkfifo fa fc
strace_at unlinkat 1 2000000 "$zolven" fa d/R >/dev/null 2>a.err 6>&- 7>&- &
first=$!
pids+=($first)
exec 6>fa
wait_for_lock d/R.zolven-lock || fail "three runs: the first took no lock"
"$zolven" "$logB" d/R >/dev/null 2>b.err 6>&- &
second=$!
pids+=($second)
wait_for_text b.err 'waiting for another run' ||
  fail "three runs: the second did not wait"
cat "$logA" >&6
exec 6>&-
# The first has removed its lock file and holds the lock a moment longer.
for _ in $(seq 200); do [ -e d/R.zolven-lock ] || break; sleep 0.005; done
"$zolven" fc d/R >/dev/null 2>c.err 6>&- &
third=$!
pids+=($third)
exec 7>fc
wait $first || fail "three runs: the first: status $?"
sleep 1.5
kill -0 $second 2>/dev/null ||
  fail "three runs: the second wrote while the third held the lock"
cat "$logA" >&7
exec 7>&-
wait $third || fail "three runs: the third: status $?"
wait $second || fail "three runs: the second: status $?: $(cat b.err)"
cmp -s d/R refB || fail "three runs: not the second run's report last"

# A harmless change while a run waits: the report moved into a directory
# and its name made a link there. The waiting run writes through the link.
rm -rf d fa && mkdir d d/sub && mkfifo fa && echo old >d/R
"$zolven" fa d/R >/dev/null 2>a.err &
first=$!
pids+=($first)
exec 6>fa
wait_for_lock d/R.zolven-lock || fail "moved report: the first took no lock"
"$zolven" "$logB" d/R >/dev/null 2>b.err 6>&- &
second=$!
pids+=($second)
wait_for_text b.err 'waiting for another run' ||
  fail "moved report: the second did not wait"
mv d/R d/sub/R && ln -s sub/R d/R
kill -TERM $first
exec 6>&-
wait $first
wait $second || fail "moved report: status $?: $(cat b.err)"
cmp -s d/sub/R refB || fail "moved report: not written through the link"
[ -L d/R ] || fail "moved report: the link was replaced"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "the report files held their names: every check passed"
