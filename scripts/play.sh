#!/usr/bin/env bash
# Sets up what playing needs, builds only the game (showing the build's progress) and starts
# it in a window. Extra arguments go to the game. Where there is no display the game says so
# in one line and plays its built-in demo offscreen instead, printing each step and writing
# screenshots into the folder it names.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh play
echo "Building the game (the first build takes a few minutes)..."
cmake --preset play >/dev/null
cmake --build --preset play
exec ./build/default/app/mergefight "$@"
