#!/usr/bin/env bash
# Installs the Debian packages mergefight needs: `setup.sh play` only what building and
# playing the game needs, `setup.sh test` (the default) also what the tests, benchmarks,
# fuzzer, window tests and packaging need. Idempotent and quiet when everything is present;
# without root it prints the command.
set -euo pipefail

what="${1:-test}"
play=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev libpng-dev zlib1g-dev libdeflate-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core
)
test=(
  libgtest-dev libgmock-dev libbenchmark-dev sqlite3
  clang-14 libclang-rt-14-dev clang-format-14
  mono-mcs
  default-jdk-headless
  xvfb xauth openbox xdotool x11-utils time
  dpkg-dev
)
case "$what" in
  play) packages=("${play[@]}") ;;
  test) packages=("${play[@]}" "${test[@]}") ;;
  *) echo "usage: $0 [play|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

cmd="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "mergefight needs these packages; run as root:"
  echo "  apt-get update && $cmd"
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
$cmd -qq >/dev/null
