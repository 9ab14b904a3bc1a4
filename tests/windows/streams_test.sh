#!/usr/bin/env bash
# Standard streams that the Linux shell sends to a file, for zolven.exe under
# Wine: a report or standard output that is the log is refused, the log left
# as it was; another file is written. A closed standard output is the null
# device, as on Linux: the run succeeds. Two or three closed streams, on
# which Wine puts descriptors of its own, are the null device too: the run
# writes both reports and ends with 0, every one of 20 trials.
#
#   streams_test.sh WINE PATH/zolven.exe
set -u
wine=$1
program=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/zolven-streams-XXXXXX")
trap 'rm -rf "$work"' EXIT
printf '%s\r\n' '10-01-87 (18:02) DAVE MILLER (OAK PARK, IL)' \
  '      (D) IOTA.ZIP Completed using X' '      Logoff (18:31)' >"$work/log"
mkdir "$work/run" && cd "$work/run" || exit 2
failed=0

# Each case starts from the log alone.
fresh() {
  rm -f ./*
  cp ../log LOG
}

# check NAME EXPECTED-STATUS EXPECTED-MESSAGE-OR-REPORT-FILE STATUS
# (for status 0, "-" for a report that went nowhere: the run's last message
# must then be there)
check() {
  local why=""
  [ "$4" = "$2" ] || why="status $4, expected $2; "
  cmp -s LOG ../log || why+="the log changed; "
  if [ "$2" = 0 ] && [ "$3" = - ]; then
    grep -q "ran for" err || why+="the run did not end: $(cat err)"
  elif [ "$2" = 0 ]; then
    grep -q IOTA.ZIP "$3" 2>/dev/null || why+="$3 holds no report; "
  else
    grep -qF -- "$3" err || why+="no \"$3\" in: $(cat err)"
  fi
  if [ -z "$why" ]; then
    echo "[PASS] $1"
  else
    echo "[FAIL] $1: $why"
    failed=1
  fi
}

fresh
"$wine" "$program" - LOG <LOG 2>err >/dev/null
check "report named as the log read from standard input" 1 \
  "can't write to LOG" $?
fresh
"$wine" "$program" LOG >>LOG 2>err
check "standard output appended to the log" 1 \
  "can't write to standard output" $?
fresh
"$wine" "$program" LOG >OUT 2>err
check "standard output sent to another file" 0 OUT $?
fresh
"$wine" "$program" - REPORT <LOG 2>err >/dev/null
check "report beside a log read from standard input" 0 REPORT $?
fresh
"$wine" "$program" LOG 1>&- 2>err
check "standard output closed" 0 - $?
fresh
"$wine" "$program" LOG REPORT 1>&- 2>err
check "standard output closed, a report named" 0 REPORT $?
fresh
"$wine" "$program" LOG 1<LOG 2>err
check "standard output the log, opened for reading" 1 \
  "can't write to standard output" $?

# closed NAME REDIRECTIONS: 20 runs writing R and RG with the given
# streams closed, each given 20 seconds (a stream left on Wine's own
# descriptors hangs the run or ends it at its first message).
closed() {
  local name=$1 redirections=$2 why="" trial status
  for trial in $(seq 20); do
    fresh
    eval "timeout 20 \"\$wine\" \"\$program\" LOG R /G $redirections"
    status=$?
    [ $status = 0 ] || why+="trial $trial: status $status; "
    grep -q IOTA.ZIP R 2>/dev/null && grep -q IOTA.ZIP RG 2>/dev/null ||
      why+="trial $trial: no report; "
    [ -z "$why" ] || break
  done
  if [ -z "$why" ]; then
    echo "[PASS] $1"
  else
    echo "[FAIL] $1: $why"
    failed=1
  fi
}

closed "standard output and error closed" '>&- 2>&-'
closed "standard error and input closed" '2>&- <&-'
closed "all three standard streams closed" '>&- 2>&- <&-'
exit $failed
