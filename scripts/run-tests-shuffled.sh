#!/usr/bin/env bash
# Runs every GoogleTest program of a build once whole, as one process, with its tests in a
# shuffled order (`--gtest_shuffle`), so that a test leaning on what an earlier one left
# behind fails here even when ctest (one process per test) passes it.
#
#   scripts/run-tests-shuffled.sh [PRESET]      (default: "default")
#
# The programs come from ctest's own list of the build (`ctest --show-only=json-v1`), each
# run in the working directory ctest gives it. At most 4 run at once (MF_TEST_JOBS to
# change). The seed is printed; MF_SHUFFLE_SEED=N repeats an order. A failing program's
# output is printed whole; the exit status is 1 when any program failed.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
jobs="${MF_TEST_JOBS:-4}"
seed="${MF_SHUFFLE_SEED:-$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))}"

# One "program<TAB>working directory" line per GoogleTest program: a test whose command
# carries --gtest_filter= was discovered from a GoogleTest program.
programs=$(ctest --preset "$preset" --show-only=json-v1 | awk '
  function unquote(s) { sub(/^[ \t]*"/, "", s); sub(/",?[ \t]*$/, "", s); return s }
  /"command" :/ { incmd = 1; first = ""; next }
  incmd && /^[ \t]*\[/ { next }
  incmd && first == "" { first = unquote($0); next }
  incmd && /--gtest_filter=/ { gtest = 1 }
  incmd && /^[ \t]*\]/ { incmd = 0; next }
  /"name" : "WORKING_DIRECTORY"/ { wantdir = 1; next }
  wantdir && /"value" :/ { sub(/^[ \t]*"value" : /, ""); dir = unquote($0); wantdir = 0 }
  /^    }/ { if (gtest && first != "" && !(first in seen)) { seen[first] = 1; print first "\t" dir }
             gtest = 0; first = ""; dir = "" }
')
if [ -z "$programs" ]; then
  echo "run-tests-shuffled: no GoogleTest program found in the \"$preset\" build" >&2
  exit 1
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
echo "Running $(printf '%s\n' "$programs" | wc -l) test programs whole, shuffled with seed $seed"

run_one() {
  local program="$1" dir="$2" seed="$3" logs="$4"
  local name
  name=$(basename "$program")
  local start=$SECONDS
  if (cd "${dir:-$(dirname "$program")}" && "$program" --gtest_shuffle --gtest_random_seed="$seed") >"$logs/$name.log" 2>&1; then
    echo "passed  $name ($((SECONDS - start)) s)"
  else
    echo "FAILED  $name ($((SECONDS - start)) s)"
    touch "$logs/$name.failed"
  fi
}
export -f run_one

printf '%s\n' "$programs" | while IFS=$'\t' read -r program dir; do
  printf '%s\0%s\0%s\0%s\0' "$program" "$dir" "$seed" "$logs"
done | xargs -0 -n 4 -P "$jobs" bash -c 'run_one "$@"' _

status=0
for failed in "$logs"/*.failed; do
  [ -e "$failed" ] || continue
  name=$(basename "$failed" .failed)
  echo "=== $name (seed $seed) ==="
  cat "$logs/$name.log"
  status=1
done
exit $status
