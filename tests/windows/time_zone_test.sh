#!/usr/bin/env bash
# The local date of zolven.exe under Wine with TZ given as a zone name, which
# the C runtime cannot read: /Ftoday /Ttoday takes the zone's date. Two zones
# 25 hours apart have different dates at any moment; a download dated with
# each, and only those of the run's zone's date count. TZ in the runtime's
# form (UTC0, as the golden cases have it) is read as before.
#
#   time_zone_test.sh WINE PATH/zolven.exe
set -u
wine=$1
program=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/zolven-zone-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
failed=0

# today ZONE: the report of today's downloads in ZONE must hold the file of
# each zone whose date is ZONE's, and no other.
today() {
  local zone=$1 why="" name
  local names="EAST:Pacific/Kiritimati WEST:Pacific/Pago_Pago"
  {
    for name in $names; do
      printf '%s (12:00) DAVE MILLER (OAK PARK, IL)\r\n' \
        "$(TZ=${name#*:} date +%m-%d-%y)"
      printf '      (D) %s.ZIP Completed using X\r\n' "${name%%:*}"
      printf '      Logoff (12:10)\r\n'
    done
  } >LOG
  TZ=$zone "$wine" "$program" LOG R /Ftoday /Ttoday >/dev/null 2>err
  local status=$?
  [ $status = 0 ] || why+="status $status: $(cat err); "
  for name in $names; do
    if [ "$(TZ=${name#*:} date +%F)" = "$(TZ=$zone date +%F)" ]; then
      grep -q "${name%%:*}.ZIP" R || why+="no ${name%%:*}.ZIP; "
    elif grep -q "${name%%:*}.ZIP" R; then
      why+="${name%%:*}.ZIP counted; "
    fi
  done
  if [ -z "$why" ]; then
    echo "[PASS] TZ=$zone"
  else
    echo "[FAIL] TZ=$zone: $why"
    failed=1
  fi
}

today Pacific/Kiritimati
today Pacific/Pago_Pago
today UTC0
exit $failed
