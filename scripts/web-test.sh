#!/usr/bin/env bash
# The browser version in Debian's headless Chromium, after `bash scripts/web.sh` built it:
#   bash scripts/web-test.sh            plays it (tests/web/web-test.js): touch, saves, a
#                                       second tab, offline, every phone size; its
#                                       screenshots and results go to build/web-test/
#   bash scripts/web-test.sh --docs     the same, then copies the phone's picture to docs/web.png
#   bash scripts/web-test.sh measure    the frame and load figures (tests/web/measure.js)
#                                       into build/web-test/measure.json
# As root it installs what it needs (chromium, node-ws), as setup.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
site=build/web
out=build/web-test

need=()
command -v chromium >/dev/null || need+=(chromium)
command -v node >/dev/null || need+=(nodejs)
[ -f /usr/share/nodejs/ws/package.json ] || need+=(node-ws)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "the browser test needs: apt-get install -y --no-install-recommends ${need[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y --no-install-recommends -qq "${need[@]}" >/dev/null
fi
[ -f "$site/index.html" ] && [ -f "$site/mergefight.wasm" ] || {
  echo "$site has no browser build: run bash scripts/web.sh first" >&2
  exit 1
}
mkdir -p "$out"
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
case "${1:-}" in
  measure)
    node tests/web/measure.js "$site" "$out/measure.json" "${2:-8}"
    ;;
  --docs | "")
    node tests/web/web-test.js "$site" "$out"
    if [ "${1:-}" = "--docs" ]; then cp "$out/web.png" docs/web.png; fi
    ;;
  *)
    echo "usage: $0 [--docs | measure [SECONDS]]" >&2
    exit 2
    ;;
esac
