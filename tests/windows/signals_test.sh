#!/usr/bin/env bash
# Ending signals for zolven.exe under Wine, sent while the run waits for its
# input with both temporary files made: SIGINT, which Wine hands the program
# as Ctrl+C, has the run remove them and end with a status other than 0;
# SIGTERM and SIGHUP, which Wine ends the process on without the program
# hearing of them, still never end it with 0. The old pair stays whole.
#
#   signals_test.sh WINE PATH/zolven.exe
set -u
wine=$1
program=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/zolven-signals-XXXXXX")
trap 'exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/run" && cd "$work/run" || exit 2
failed=0

# stopped SIGNAL CLEANED: 20 trials; CLEANED is "yes" if no temporary may
# be left.
stopped() {
  local signal=$1 cleaned=$2 why="" trial n status starts
  for trial in $(seq 20); do
    # A run that ended having written nothing at all, not even the startup
    # line, was never started: Wine's own start now and then fails so. The
    # trial is then made once more.
    for starts in 1 2; do
      rm -rf ./*
      printf 'OLDR' >R
      printf 'OLDG' >RG
      mkfifo in
      exec 3<>in
      "$wine" "$program" - R /D /G <in >/dev/null 2>err &
      local run=$!
      n=0
      until [ "$(ls ./*.tmp 2>/dev/null | wc -l)" = 2 ]; do
        n=$((n + 1))
        [ $n -lt 1000 ] || break
        kill -0 $run 2>/dev/null || break
        sleep 0.02
      done
      if kill -0 $run 2>/dev/null || [ -s err ]; then break; fi
      { wait $run; } 2>/dev/null
      exec 3>&-
    done
    [ "$(ls ./*.tmp 2>/dev/null | wc -l)" = 2 ] ||
      why+="the temporaries were not made; "
    kill -"$signal" $run
    # (the shell's own word on the ended job is not wanted)
    { wait $run; } 2>/dev/null
    status=$?
    exec 3>&-
    [ $status != 0 ] || why+="status 0; "
    [ "$(cat R)" = OLDR ] && [ "$(cat RG)" = OLDG ] || why+="the pair changed; "
    if [ "$cleaned" = yes ] && ls ./*.tmp >/dev/null 2>&1; then
      why+="left: $(ls | tr '\n' ' '); "
    fi
    if [ -n "$why" ]; then
      why="trial $trial: $why"
      break
    fi
  done
  if [ -z "$why" ]; then
    echo "[PASS] SIG$signal, 20 trials"
  else
    echo "[FAIL] SIG$signal: $why"
    failed=1
  fi
}

stopped INT yes
stopped TERM no
stopped HUP no
exit $failed
