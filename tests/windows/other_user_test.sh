#!/usr/bin/env bash
# zolven.exe under Wine run as a user (nobody) beside files of another
# (root): in a sticky directory the other user's graphic report can be
# neither replaced nor rid of the second name the run gives it, and the run
# says what it leaves behind; a FIFO planted in the lock file's name refuses
# six runs at once. Needs root, to make the other user's files and run as
# nobody; skipped otherwise.
#
#   other_user_test.sh WINE PATH/zolven.exe
set -u
wine=$1
if [ "$(id -u)" != 0 ] || ! id nobody >/dev/null 2>&1 ||
  ! command -v runuser >/dev/null; then
  echo "[SKIP] needs root, the user nobody and runuser"
  exit 0
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/zolven-user-XXXXXX")
chmod 755 "$work"
install -m 755 "$2" "$work/zolven.exe"
# Wine takes only a prefix of the user's own.
install -d -o nobody -g "$(id -gn nobody)" "$work/prefix"
as_nobody() {
  runuser -u nobody -- env WINEPREFIX="$work/prefix" HOME="$work/prefix" \
    WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml=" "$@"
}
trap 'as_nobody wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
as_nobody wineserver -p
as_nobody "$wine" wineboot --init >/dev/null 2>&1
printf '%s\r\n' '10-01-87 (18:02) DAVE MILLER (OAK PARK, IL)' \
  '      (D) IOTA.ZIP Completed using X' '      Logoff (18:31)' >"$work/log"
mkdir -m 1777 "$work/run" && cd "$work/run" || exit 2
failed=0

result() {
  if [ -z "$2" ]; then
    echo "[PASS] $1"
  else
    echo "[FAIL] $1: $2"
    failed=1
  fi
}

# Each trial starts from the log and root's old graphic report, which
# anyone may write but only root may rename or remove here.
fresh() {
  rm -rf ./*
  install -m 644 ../log LOG
  printf 'OLDG' >RG
  chmod 666 RG
}

# One run as nobody writing R and RG in the sticky directory DIR: refused,
# the old RG whole, and every file the run leaves named in a "can't remove"
# message; what is wrong goes to DIR.why.
sticky_trial() {
  local dir=$1 why="" status left
  mkdir -m 1777 "$dir"
  install -m 644 ../log "$dir/LOG"
  printf 'OLDG' >"$dir/RG"
  chmod 666 "$dir/RG"
  (cd "$dir" && as_nobody "$wine" ../../zolven.exe LOG R /G >/dev/null \
    2>"../$dir.err")
  status=$?
  [ $status = 1 ] || why+="status $status; "
  grep -q "can't write to RG" "$dir.err" ||
    why+="no refusal in: $(cat "$dir.err"); "
  [ "$(cat "$dir/RG")" = OLDG ] || why+="RG changed; "
  for left in "$dir"/*; do
    case ${left#"$dir"/} in
      LOG | RG) ;;
      *) grep -q "can't remove .*${left#"$dir"/}$" "$dir.err" ||
        why+="${left#"$dir"/} left unsaid; " ;;
    esac
  done
  printf '%s' "$why" >"$dir.why"
}

# 20 trials, five at a time (each waits two seconds for the rename).
why=""
for lane in 0 5 10 15; do
  for trial in $((lane + 1)) $((lane + 2)) $((lane + 3)) $((lane + 4)) \
    $((lane + 5)); do
    sticky_trial "t$trial" &
  done
  wait
done
for trial in $(seq 20); do
  [ -z "$(cat "t$trial.why")" ] || why+="trial $trial: $(cat "t$trial.why")"
done
rm -rf ./*
result "another user's graphic report in a sticky directory, 20 trials" "$why"

# 20 trials of six runs at once as nobody, a FIFO in the lock file's name.
why=""
for trial in $(seq 20); do
  fresh
  mkfifo R.zolven-lock
  pids=()
  for k in 1 2 3 4 5 6; do
    as_nobody "$wine" ../zolven.exe LOG R /G >/dev/null 2>"../err$k" &
    pids+=($!)
  done
  for k in 1 2 3 4 5 6; do
    wait "${pids[k - 1]}"
    status=$?
    [ $status = 1 ] || why+="run $k: status $status; "
    grep -q "can't lock R: another file has the name .*R\.zolven-lock$" \
      "../err$k" || why+="run $k: no message; "
  done
  [ "$(cat RG)" = OLDG ] && [ ! -e R ] && [ -p R.zolven-lock ] ||
    why+="the pair or the FIFO changed; "
  [ "$(ls | wc -l)" = 3 ] || why+="files left: $(ls | tr '\n' ' '); "
  if [ -n "$why" ]; then
    why="trial $trial: $why"
    break
  fi
done
result "a FIFO as the lock file, six runs at once as a user, 20 trials" "$why"
exit $failed
