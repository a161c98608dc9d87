#!/usr/bin/env bash
# Regenerates the screenshots in docs/ (lobby.png, fight.png, skill-offer.png, result.png) from the game
# itself: a full board of 15 units against a room of 15 enemies. Run it from anywhere after
# a build of the default preset; nothing else writes into docs/.
#   scripts/screenshots.sh [path/to/mergefight]
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/default/app/mergefight}"
[ -x "$game" ] || { echo "screenshots: no game at $game (build the default preset first)" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "screenshots: needs the sqlite3 command" >&2; exit 1; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# 1. A new player's first level and tutorial, then coins for a full board of 15 units.
"$game" --headless --debug --data-dir "$data" --script docs/screenshots-setup.scenario > "$data/setup.jsonl" ||
  { cat "$data/setup.jsonl" >&2; exit 1; }

# 2. The room the player is in now holds 15 enemies of both kinds.
state="$(grep '"dump":"state"' "$data/setup.jsonl" | tail -1)"
global="$(echo "$state" | sed -E 's/.*"global":([0-9]+).*/\1/')"
chapter="$(echo "$state" | sed -E 's/.*"chapter":([0-9]+).*/\1/')"
level="$(echo "$state" | sed -E 's/.*"level":\{[^}]*"level":([0-9]+).*/\1/')"
army=""
for i in $(seq 0 14); do
  kind=Fighter; [ $((i % 3)) -eq 2 ] && kind=Archer
  army="${army:+$army:}${kind}LVL$((1 + i % 2))_$i"
done
sqlite3 "$data/prefs.sqlite3" \
  "INSERT INTO prefs (key, kind, value) VALUES ('${global}_${chapter}_${level}', 'string', '$army')
   ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value;"

# 3. The pictures.
"$game" --headless --data-dir "$data" --script docs/screenshots.scenario > "$data/shots.jsonl" ||
  { cat "$data/shots.jsonl" >&2; exit 1; }
echo "screenshots: docs/lobby.png docs/fight.png docs/skill-offer.png docs/result.png"
