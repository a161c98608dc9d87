#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Extra arguments go to the game. Where
# there is no display the game says so in one line and plays its built-in demo offscreen
# instead, printing each step and writing screenshots into the folder it names.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh default >/dev/null
exec ./build/default/app/mergefight "$@"
