#!/usr/bin/env bash
# Regenerates the balance report's screenshots in docs/: plays the acceptance sim
# (8 runs of 60 levels on 8 jobs), opens its report.html in headless Chromium and saves
# the page. Needs the default build and Chromium (apt-get install chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
app=build/default/app/mergefight
[ -x "$app" ] || { echo "build first: bash scripts/build.sh default" >&2; exit 1; }
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "needs Chromium: apt-get install chromium" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$app" sim --runs 8 --levels 60 --jobs 8 --no-progress --out "$work/report"
shoot() {  # file, height
  "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=980,"$2" \
    --screenshot="$PWD/docs/$1" "file://$work/report/report.html" >/dev/null 2>&1
  echo "wrote docs/$1"
}
shoot sim-report-top.png 1500
shoot sim-report-full.png 3300
