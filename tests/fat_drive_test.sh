#!/usr/bin/env bash
# The report pair on a real FAT file system, as a board on a DOS partition or
# a USB stick has it: an image made by mkfs.fat and mounted through FUSE by
# fusefat, a FAT driver that keeps no modes and makes no hard links. Night
# after night, the same names in other cases, a second run waiting on the
# lock, runs killed at random moments, and a full drive.
#
# usage: fat_drive_test.sh ZOLVEN_BINARY CASES_DIR
# Exit status 77 (skipped) outside CI only, when mkfs.fat, fusefat or
# /dev/fuse is missing or the image does not mount.
set -uo pipefail

skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $* (dosfstools and fusefat are listed in .ci/packages)" >&2
    exit 1
  fi
  echo "SKIP: $*; the reports were not tried on a FAT file system"
  exit 77
}
command -v mkfs.fat >/dev/null 2>&1 || skip "mkfs.fat (dosfstools) is missing"
command -v fusefat >/dev/null 2>&1 || skip "fusefat is missing"
[ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "/dev/fuse cannot be opened"

zolven=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
cases=$(cd "$2" && pwd)
work=$(mktemp -d /tmp/zolven-fat.XXXXXX)
mounts=()
cleanup() {
  # Lazily, should a run killed with the test still hold a file there.
  for m in "${mounts[@]}"; do
    fusermount -u -z "$m" 2>/dev/null || umount -l "$m" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# mount_fat NAME KIBIBYTES: a new FAT image mounted at $work/NAME.
mount_fat() {
  mkfs.fat -C "$work/$1.img" "$2" >/dev/null || skip "mkfs.fat failed"
  mkdir "$work/$1"
  fusefat -o rw+ "$work/$1.img" "$work/$1" >/dev/null 2>&1 ||
    skip "fusefat does not mount the image"
  mounts+=("$work/$1")
}

# The inputs live off the drive; two nights with different reports.
logA=$cases/html-caller-log-reference-report/CALLER
logB=$cases/caller-v12-date-lines/CALLER
big=$work/BIG.LOG
for _ in $(seq 300); do cat "$logA"; done >"$big"
mkdir "$work/ref"
for log in A B BIG; do
  case $log in A) in=$logA ;; B) in=$logB ;; BIG) in=$big ;; esac
  "$zolven" "$in" "$work/ref/$log" /G >/dev/null 2>&1 ||
    fail "reference report of $log"
done
cmp -s "$work/ref/A" "$work/ref/B" && fail "the two nights' reports are alike"

# pair_is DIR LOG: DIR's BLT.TXT and BLT.TXTG are those of LOG.
pair_is() {
  cmp -s "$1/BLT.TXT" "$work/ref/$2" && cmp -s "$1/BLT.TXTG" "$work/ref/$2G"
}
# only_pair DIR [MORE...]: DIR holds the pair and the names given, no more
# (in either case: FAT keeps the case of the name that replaced a file).
only_pair() {
  local dir=$1
  shift
  local want
  want=$(printf '%s\n' BLT.TXT BLT.TXTG "$@" | tr a-z A-Z | sort)
  local have
  have=$(ls -A "$dir" | tr a-z A-Z | sort)
  [ "$have" = "$want" ] || fail "$dir holds: $(echo $have)"
}

mount_fat fat 4096
d=$work/fat/BBS
mkdir "$d"

# First night, second night: the old pair replaced whole, nothing beside.
"$zolven" "$logA" "$d/BLT.TXT" /G >/dev/null 2>&1 || fail "first night: status $?"
pair_is "$d" A || fail "first night: not the first log's pair"
"$zolven" "$logB" "$d/BLT.TXT" /G >/dev/null 2>"$work/err"
status=$?
[ $status = 0 ] || fail "second night: status $status: $(cat "$work/err")"
pair_is "$d" B || fail "second night: not the second log's pair"
only_pair "$d"

# 8.3 names in the other case: the same file, replaced, not made twice.
"$zolven" "$logA" "$d/blt.txt" /G >/dev/null 2>&1 || fail "blt.txt: status $?"
pair_is "$d" A || fail "blt.txt did not replace BLT.TXT"
only_pair "$d"

# Names that differ from an input's only in case are that input: refused,
# and the input as it was. Each row: files made (empty), arguments, the
# name refused.
while IFS='|' read -r made arguments refused; do
  rm -rf "$d.case" && mkdir "$d.case"
  (
    cd "$d.case" || exit 1
    for f in $made; do cp "$logA" "$f"; done
    [ "$made" = r.zolven-lock ] && : >r.zolven-lock
    # shellcheck disable=SC2086
    "$zolven" $arguments >/dev/null 2>"$work/err"
    echo $? >"$work/status"
  )
  if [ "$(cat "$work/status")" != 1 ] ||
    ! grep -qF "can't write to $refused" "$work/err"; then
    fail "$arguments: not refused as $refused: $(cat "$work/err")"
  fi
  for f in $made; do
    if [ "$f" = r.zolven-lock ]; then
      [ -e "$d.case/$f" ] && [ ! -s "$d.case/$f" ] || fail "$arguments: $f lost"
    else
      cmp -s "$d.case/$f" "$logA" || fail "$arguments: input $f changed"
    fi
  done
done <<'EOF'
CALLER|CALLER caller|caller
RG|RG r /G|rG
LOG1 LOG2|LOG log2 /N|log2
r.zolven-lock|r.zolven-lock R|R
EOF
rm -rf "$d.case"

# The lock through FUSE: a second run waits for the first, then writes.
mkfifo "$work/fifo"
exec 3<>"$work/fifo"
"$zolven" "$work/fifo" "$d/BLT.TXT" /G >/dev/null 2>"$work/first.err" 3>&- &
first=$!
sleep 0.3
"$zolven" "$logB" "$d/BLT.TXT" /G >/dev/null 2>"$work/second.err" 3>&- &
second=$!
for _ in $(seq 100); do
  grep -q 'waiting for another run' "$work/second.err" && break
  sleep 0.05
done
grep -q 'waiting for another run' "$work/second.err" ||
  fail "the second run did not wait for the lock"
cat "$logA" >&3
exec 3>&-
wait $first || fail "the first of two runs: status $?"
wait $second || fail "the second of two runs: status $?"
pair_is "$d" B || fail "two runs: not the second run's pair"
only_pair "$d"

# Runs killed at random moments: the old pair or the new one, never a mix,
# never a lost report, and the next run goes through. A kill between the two
# renames can leave the old graphic report kept aside and a mix: counted.
"$zolven" "$logA" "$d/BLT.TXT" /G >/dev/null 2>&1
old=A
mixed=0
for trial in $(seq 50); do
  if [ $old = A ]; then new=BIG; else new=A; fi
  case $new in A) in=$logA ;; BIG) in=$big ;; esac
  signal=KILL
  [ $((trial % 2)) = 0 ] && signal=TERM
  "$zolven" "$in" "$d/BLT.TXT" /G >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '0.%03d' $((RANDOM % 40)))"
  kill -s $signal $pid 2>/dev/null
  wait $pid 2>/dev/null
  if pair_is "$d" $old; then
    :
  elif pair_is "$d" $new; then
    old=$new
  elif [ $signal = KILL ] && cmp -s "$d/BLT.TXT" "$work/ref/$old" &&
    cmp -s "$d/BLT.TXTG" "$work/ref/${new}G"; then
    mixed=$((mixed + 1))
  else
    fail "trial $trial (SIG$signal): neither pair whole"
  fi
  [ -s "$d/BLT.TXT" ] && [ -s "$d/BLT.TXTG" ] ||
    fail "trial $trial (SIG$signal): a report is lost"
  # A run told to end removes its own files. One killed cannot: its
  # temporaries go as a sysop clears them (past some dozens of them this
  # driver now and then refuses a new name in the directory); its lock file
  # stays, for the next run to take.
  if [ $signal = TERM ]; then
    extra=$(ls -A "$d" | grep -e "zolven-$pid-" -e 'zolven-lock')
    [ -z "$extra" ] || fail "trial $trial (SIGTERM) left $extra"
  else
    rm -f "$d"/*.zolven-"$pid"-*
  fi
  # The next night goes through whatever was left.
  "$zolven" "$logA" "$d/BLT.TXT" /G >/dev/null 2>"$work/err" ||
    fail "after trial $trial (SIG$signal): $(cat "$work/err")"
  old=A
done
[ $mixed = 0 ] || echo "NOTE: $mixed of 50 runs killed between the two renames"

# A full drive mid-write: the old pair kept, no temporary left.
mount_fat small 200
s=$work/small
"$zolven" "$logA" "$s/BLT.TXT" /G >/dev/null 2>&1 || fail "small drive: status $?"
dd if=/dev/zero of="$s/FILL" bs=512 2>/dev/null
"$zolven" "$big" "$s/BLT.TXT" /G >/dev/null 2>"$work/err"
status=$?
[ $status = 1 ] || fail "full drive: status $status"
grep -q "can't write to" "$work/err" || fail "full drive: $(cat "$work/err")"
pair_is "$s" A || fail "full drive: the old pair changed"
only_pair "$s" FILL
rm "$s/FILL"
"$zolven" "$logB" "$s/BLT.TXT" /G >/dev/null 2>&1 || fail "after the full drive"
pair_is "$s" B || fail "after the full drive: not the new pair"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "the report pair on FAT: every check passed"
