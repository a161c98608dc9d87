#!/usr/bin/env bash
# The window's peak resident memory over a stretch of play: the game plays itself
# (--autoplay) in a real window under a virtual X server for MINUTES minutes of real time
# (default 10) from a new player's data, and the kernel's peak resident size of the game's
# process is printed. Extra arguments go to the game (for example --gpu).
#
#   bash bench/window-memory.sh [MINUTES] [GAME ARGS...]
#   MF_BIN=build/asan/app/mergefight bash bench/window-memory.sh 2
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-10}"
shift || true
bin="${MF_BIN:-build/default/app/mergefight}"
[ -x "$bin" ] || { echo "window-memory.sh: no $bin (build it first)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "window-memory.sh: needs xvfb-run (apt-get install xvfb)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "window-memory.sh: needs GNU time (apt-get install time)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
frames=$((minutes * 60 * 60))
SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" xvfb-run -a -s "-screen 0 1280x1024x24" \
  /usr/bin/time -v -o "$work/time.txt" "$bin" --data-dir "$work/data" --autoplay greedy --frames "$frames" "$@" \
  >"$work/game.txt" 2>&1 || { tail -5 "$work/game.txt" >&2; exit 1; }
peak_kb="$(awk -F': *' '/Maximum resident set size/ {print $2}' "$work/time.txt")"
wall="$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): *//p' "$work/time.txt")"
level="$("$bin" save dump "$work/data/SaveData.dat" | sed -n 's/.*"currentGlobalLevel":\([0-9]*\).*/\1/p')"
echo "window peak resident memory: $((peak_kb / 1024)) MB over $wall of autoplay ($frames frames, reached global level $level)"
