#!/usr/bin/env bash
# What CI checks about shipping the game:
#  1. the headless-only configuration (preset "headless", no SDL) builds, links no SDL, and
#     plays a scenario;
#  2. the Debian package builds from the default build, installs into a fresh directory tree,
#     holds the program, desktop entry, icons and licence, and the installed program starts
#     headless and plays a scenario.
set -euo pipefail
cd "$(dirname "$0")/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
scenario="$work/scenario.txt"
printf 'until scene=GameScene 30\ndump state\n' >"$scenario"

fail() { echo "check-release: $*" >&2; exit 1; }
# Plays the scenario headless with program $1 in data folder $2; it must exit 0 and reach
# the lobby's state dump without an error line.
play() {
  local out="$work/$(basename "$2").out"
  if ! "$1" --headless --data-dir "$2" --script "$scenario" >"$out"; then
    fail "$3: the scenario failed: $(grep '"error"' "$out" | head -1)"
  fi
  grep -q '"dump":"state"' "$out" || fail "$3: no state dump in $(head -c 400 "$out")"
  if grep -q '"error"' "$out"; then fail "$3: $(grep '"error"' "$out" | head -1)"; fi
}

echo "== headless-only build"
bash scripts/build.sh headless
if ldd build/headless/app/mergefight | grep -q 'libSDL2'; then fail "the headless build links SDL"; fi
play build/headless/app/mergefight "$work/headless-data" "headless build"

echo "== Debian package"
bash scripts/build.sh default >/dev/null
rm -f build/default/mergefight_*.deb
(cd build/default && cpack -G DEB >/dev/null)
deb="$(ls build/default/mergefight_*.deb)"
dpkg-deb --info "$deb" >/dev/null
root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/mergefight usr/share/applications/mergefight.desktop \
         usr/share/icons/hicolor/128x128/apps/mergefight.png usr/share/doc/mergefight/LICENSE \
         usr/share/mergefight/assets/index.txt; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2' || fail "the package does not depend on SDL2"
"$root/usr/bin/mergefight" --version | grep -q '^mergefight ' || fail "the installed program gives no version"
play "$root/usr/bin/mergefight" "$work/installed-data" "installed package"
# The installed program draws from the package's own art, wherever it was unpacked (the
# build tree's art is out of its reach meanwhile).
mv build/default/assets build/default/assets.away
trap 'if [ -d build/default/assets.away ]; then mv build/default/assets.away build/default/assets; fi; rm -rf "$work"' EXIT
printf 'until scene=GameScene 30\nscreenshot %s\n' "$work/installed.png" >"$work/shot.txt"
"$root/usr/bin/mergefight" --headless --data-dir "$work/shot-data" --script "$work/shot.txt" >"$work/shot.out"
[ -s "$work/installed.png" ] || fail "the installed program wrote no screenshot: $(head -c 400 "$work/shot.out")"
if grep -q 'Assets: ' "$work/shot.out"; then fail "the installed program misses its art: $(grep 'Assets: ' "$work/shot.out" | head -1)"; fi
mv build/default/assets.away build/default/assets
echo "check-release: $(basename "$deb") installs and runs; the headless build runs without SDL"
