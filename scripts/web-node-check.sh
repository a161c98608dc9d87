#!/usr/bin/env bash
# The node build of the headless game against the native one, byte for byte:
#   - the float text shims: mf_float_check (tools/floatcheck) of both;
#   - every headless scripted run the tests make (captured from the test programs with
#     MF_SCENARIO_CAPTURE, see tests/support/AppRunner.h): stdout and exit status;
#   - a 60-level, 8-run autoplay (mergefight sim): runs.csv (less its wall-clock column),
#     summary.csv and every run's CSV.
# The native side is the program configured as the node one is: headless (no SDL) and
# without threads (build/web/native, built here), so a save's "Game data saved!" is logged
# at the same point; the autoplay is also compared with the threaded build/headless when it
# is there (its runs on threads). The node side is build/web/cmake/app/mergefight.js
# (bash scripts/web.sh). Both run in the same folders one after the other, so paths in the
# output agree; the process id in a temporary file's name is the one thing masked.
#
#   bash scripts/web-node-check.sh [--captured DIR]   DIR: runs captured already (else the
#                                                      test programs of build/default run now)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$root/build/web/node-check
native=$root/build/web/native/app/mergefight
threaded=$root/build/headless/app/mergefight
nodejs=$root/build/web/cmake/app/mergefight.js
jobs=${MF_WEB_JOBS:-$(($(nproc) < 4 ? $(nproc) : 4))}

run_node() { node --no-experimental-fetch --stack-size=4000 "$nodejs" "$@"; }

# One captured run, replayed by both builds in the same folder: prints "same NAME" or
# "differs NAME".
replay_one() {
  local case=$1 name dir
  name=$(basename "$case")
  dir=$work/replay/$name
  local which
  for which in native node; do
    rm -rf "$dir/run"
    mkdir -p "$dir/run"
    cp -r "$case/scratch" "$dir/run/scratch"
    cp -r "$case/data" "$dir/run/data"
    local args=() line
    while IFS= read -r line; do
      line=${line//@DATA@/$dir/run/data}
      line=${line//@SCRATCH@/$dir/run/scratch}
      args+=("$line")
    done <"$case/args.txt"
    local rc=0
    if [ "$which" = native ]; then
      (cd "$dir/run" && "$native" "${args[@]}" >"$dir/$which.out" 2>"$dir/$which.err" </dev/null) || rc=$?
    else
      (cd "$dir/run" && run_node "${args[@]}" >"$dir/$which.out" 2>"$dir/$which.err" </dev/null) || rc=$?
    fi
    echo "exit status $rc" >>"$dir/$which.out"
  done
  rm -rf "$dir/run"
  sed -i -E 's/\.tmp-[0-9]+-/.tmp-PID-/g' "$dir/native.out" "$dir/node.out"
  if cmp -s "$dir/native.out" "$dir/node.out"; then
    echo "same $name"
  else
    echo "differs $name"
  fi
}

if [ "${1:-}" = "--replay-one" ]; then
  replay_one "$2"
  exit 0
fi

captured=""
if [ "${1:-}" = "--captured" ]; then
  captured=$2
fi

[ -f "$nodejs" ] || { echo "web-node-check: $nodejs is missing: run bash scripts/web.sh" >&2; exit 1; }
command -v node >/dev/null || { echo "web-node-check: node is missing" >&2; exit 1; }
t0=$SECONDS
native_args=(-G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DMF_WITH_SDL=OFF -DMF_TESTS=OFF -DMF_BENCH=OFF -DMF_THREADS=OFF)
[ "${CI:-}" = "true" ] && native_args+=(-DMF_WERROR=ON)
command -v ccache >/dev/null && native_args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/web/native "${native_args[@]}" >/dev/null 2>&1 || cmake -S . -B build/web/native "${native_args[@]}"
cmake --build build/web/native --target mergefight mf_float_check -j "$jobs" >build/web/native/build.log 2>&1 ||
  { tail -n 40 build/web/native/build.log; exit 1; }
rm -rf "$work"
mkdir -p "$work"

# The float text shims (engine/core/FloatChars) over many floats and doubles.
build/web/native/mf_float_check >"$work/float-native.txt"
node --no-experimental-fetch build/web/cmake/mf_float_check.js >"$work/float-node.txt"
failed=0
if cmp -s "$work/float-native.txt" "$work/float-node.txt"; then
  echo "web-node-check: float text identical ($(wc -l <"$work/float-native.txt") blocks of 1000 cases)"
else
  failed=1
  echo "web-node-check: float text differs (mf_float_check --all shows every case):"
  diff "$work/float-native.txt" "$work/float-node.txt" | head -n 6 || true
fi

if [ -z "$captured" ]; then
  # Every test program that runs the app (tests/support/AppRunner.h) runs with the capture on.
  captured=$work/captured
  mkdir -p "$captured"
  for dir in $(grep -rl "AppRunner.h" tests --include=*.cpp --include=*.h | cut -d/ -f2 | sort -u); do
    program=build/default/tests/test_$dir
    [ -x "$program" ] || { echo "web-node-check: $program is missing: build the default preset first" >&2; exit 1; }
    MF_SCENARIO_CAPTURE=$captured "$program" --gtest_brief=1 >"$work/capture-$dir.log" 2>&1 ||
      echo "web-node-check: (test_$dir failed: see ctest; its runs are compared all the same)"
  done
fi
cases=$(find "$captured" -mindepth 1 -maxdepth 1 -type d | sort)
count=$(echo "$cases" | grep -c . || true)
[ "$count" -gt 0 ] || { echo "web-node-check: no scripted runs found in $captured" >&2; exit 1; }

echo "$cases" | xargs -P "$jobs" -I{} bash "$0" --replay-one {} >"$work/replays.txt"
if grep -q "^differs" "$work/replays.txt"; then
  failed=1
  for name in $(sed -n 's/^differs //p' "$work/replays.txt" | sort); do
    echo "web-node-check: the node build's output differs for $name:"
    diff "$work/replay/$name/native.out" "$work/replay/$name/node.out" | head -n 8 || true
    echo "  (stderr: $work/replay/$name/node.err)"
  done
fi
same=$(grep -c "^same" "$work/replays.txt" || true)
echo "web-node-check: $same of $count scripted runs identical"

# The autoplay: the native build plays the runs on threads, the node build one
# after another in its own process.
"$native" sim --runs 8 --levels 60 --no-progress --out "$work/sim-native" >"$work/sim-native.log" 2>&1 || true
run_node sim --runs 8 --levels 60 --jobs 1 --no-progress --out "$work/sim-node" >"$work/sim-node.log" 2>&1 || true
references=(sim-native)
if [ -x "$threaded" ]; then
  "$threaded" sim --runs 8 --levels 60 --jobs "$jobs" --no-progress --out "$work/sim-threaded" >"$work/sim-threaded.log" 2>&1 || true
  references+=(sim-threaded)
fi
# runs.csv without its wall_seconds column.
drop_wall() {
  awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "wall_seconds") w = i }
    { out = ""; for (i = 1; i <= NF; i++) if (i != w) out = out (out == "" && i == 1 ? "" : ",") $i; print out }' "$1"
}
same_file() {
  if [ "$(basename "$1")" = runs.csv ]; then
    cmp -s <(drop_wall "$1") <(drop_wall "$2")
  else
    cmp -s "$1" "$2"
  fi
}
sim_files=0
for ref in "${references[@]}"; do
  for f in "$work/$ref"/*.csv; do
    [ -f "$f" ] || continue
    b=$(basename "$f")
    sim_files=$((sim_files + 1))
    if [ ! -f "$work/sim-node/$b" ] || ! same_file "$f" "$work/sim-node/$b"; then
      failed=1
      echo "web-node-check: the autoplay's $b differs from $ref's:"
      diff "$f" "$work/sim-node/$b" | head -n 8 || true
    fi
  done
done
[ -f "$work/sim-native/runs.csv" ] || { echo "web-node-check: the native autoplay wrote no runs.csv" >&2; failed=1; }
echo "web-node-check: autoplay (8 runs, 60 levels): $sim_files CSV files compared (${references[*]})"
echo "web-node-check: $((SECONDS - t0)) s"
if [ $failed -ne 0 ]; then
  echo "web-node-check: FAILED"
  exit 1
fi
echo "web-node-check: the node build's output is identical to the native one's"
