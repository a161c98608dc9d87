#!/usr/bin/env bash
# The window's CPU share in a still lobby: the game runs in a real window under a virtual X
# server from a new player's data, nobody touches it, and after SETTLE seconds (default 5:
# the loading screen is over) the game process's CPU time is measured over SECONDS seconds
# of real time (default 20) and printed as a share of one core, with the X server's beside
# it. Extra arguments go to the game (for example --gpu).
#
#   bash bench/window-idle.sh [SECONDS] [SETTLE] [GAME ARGS...]
#   MF_BIN=/path/to/mergefight bash bench/window-idle.sh
#   taskset -c 14 bash bench/window-idle.sh     (pinned, to compare two builds)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
settle="${2:-5}"
shift 2 || shift $# || true
bin="${MF_BIN:-build/default/app/mergefight}"
[ -x "$bin" ] || { echo "window-idle.sh: no $bin (build it first)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "window-idle.sh: needs Xvfb (apt-get install xvfb)" >&2; exit 1; }
work="$(mktemp -d)"
xpid=""
gpid=""
cleanup() {
  [ -n "$gpid" ] && kill "$gpid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number.
display=""
for n in $(seq 90 190); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display=":$n"
    break
  fi
done
[ -n "$display" ] || { echo "window-idle.sh: no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.txt" 2>&1 &
xpid=$!
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done

# The game ends by itself a little after the measurement.
frames=$(((settle + seconds + 5) * 60))
DISPLAY="$display" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  "$bin" --data-dir "$work/data" --frames "$frames" "$@" >"$work/game.txt" 2>&1 &
gpid=$!

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
sleep "$settle"
kill -0 "$gpid" 2>/dev/null || { tail -5 "$work/game.txt" >&2; echo "window-idle.sh: the game ended early" >&2; exit 1; }
hz="$(getconf CLK_TCK)"
g0="$(ticks "$gpid")"
x0="$(ticks "$xpid")"
t0="$(date +%s.%N)"
sleep "$seconds"
g1="$(ticks "$gpid")"
x1="$(ticks "$xpid")"
t1="$(date +%s.%N)"
kill -0 "$gpid" 2>/dev/null || { echo "window-idle.sh: the game ended during the measurement" >&2; exit 1; }
awk -v g="$((g1 - g0))" -v x="$((x1 - x0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" 'BEGIN {
  wall = t1 - t0
  printf "window CPU in a still lobby: %.1f%% of a core over %.1f s (X server: %.1f%%)\n", 100 * g / hz / wall, wall, 100 * x / hz / wall
}'
