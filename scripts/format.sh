#!/usr/bin/env bash
# Formats every C++ file of the repository in place with clang-format and .clang-format.
# With --check it changes nothing and fails, listing the places, where a file is not
# formatted (clang-format --dry-run -Werror).
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
case "${1:-}" in
  --check) check=true ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
formatter="$(command -v clang-format-14 || command -v clang-format || true)"
[ -n "$formatter" ] || { echo "format.sh: clang-format is not installed (apt-get install clang-format-14)" >&2; exit 1; }
# Every tracked C++ source and header, by name; none is named by the caller.
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc')
[ ${#files[@]} -gt 0 ] || exit 0
if $check; then
  if ! printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P 4 "$formatter" --style=file --dry-run -Werror; then
    echo "format.sh: the places above are not formatted; scripts/format.sh formats them" >&2
    exit 1
  fi
else
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P 4 "$formatter" --style=file -i
fi
