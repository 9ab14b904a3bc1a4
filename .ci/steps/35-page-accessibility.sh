#!/usr/bin/env bash
# The web page's accessibility: installs axe-core and puppeteer-core as
# package-lock.json pins them (npm ci, no install scripts run, no browser
# downloaded: Chromium is Debian's, from .ci/packages), then checks every
# golden page with axe-core at 1280 and 375 pixels in both colour schemes
# (tests/html_axe_test.js). A skip is a failure here.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v npm >/dev/null 2>&1; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends nodejs npm
fi
# The packages' own cache answers first; the registry only for what it lacks.
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefer-offline --ignore-scripts --no-audit --no-fund

status=0
node tests/html_axe_test.js tests/cases || status=$?
if [ "$status" -ne 0 ]; then
  [ "$status" -ne 77 ] || echo "FAIL: the accessibility test was skipped" >&2
  exit 1
fi
