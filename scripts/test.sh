#!/usr/bin/env bash
# Sets up, builds and runs every test (through ctest, then each test program whole and
# shuffled: scripts/run-tests-shuffled.sh). Under CI=true it also checks the formatting,
# runs the suite in the sanitizer build, a short autoplay soak in the sanitizer build, the
# tests of saving and of games side by side under ThreadSanitizer, runs each fuzz target
# (fuzz/) for 60 seconds, builds the headless-only configuration (no SDL), checks the Debian
# package (scripts/check-release.sh), builds the browser version and compares its node
# build's output with the native program's (scripts/web.sh, scripts/web-node-check.sh) and
# plays the page in headless Chromium (scripts/web-test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
bash scripts/build.sh default
if [ "${CI:-}" = "true" ]; then
  # The headless scripted runs the tests make are kept for the browser build's node check.
  rm -rf build/web/captured
  MF_SCENARIO_CAPTURE="$PWD/build/web/captured" ctest --preset default
else
  ctest --preset default
fi
# Every test program once more as one process, its tests shuffled: no test leans on another.
bash scripts/run-tests-shuffled.sh default
if [ "${CI:-}" = "true" ]; then
  # The code follows .clang-format (scripts/format.sh formats it).
  bash scripts/format.sh --check
  bash scripts/build.sh asan
  ctest --preset asan
  # Autoplay soak: one run per policy, 40 levels, in the sanitizer build. Fails on a
  # sanitizer report, a crash or a broken invariant; then two early-game runs that must
  # not get stuck at all.
  ./build/asan/app/mergefight sim --runs 3 --levels 40 --jobs 2 --no-progress --out build/asan/soak
  ./build/asan/app/mergefight sim --runs 2 --levels 6 --jobs 2 --seed 100 --strict --no-progress --out build/asan/soak-early
  # ThreadSanitizer: the tests of saving, the kill test, focus and the games side by side
  # report nothing (the preset builds only the three test programs they are in).
  bash scripts/build.sh tsan
  ctest --preset tsan
  # Every reader of outside bytes, 60 s each: the save file, JSON, scenario scripts and
  # window.txt, the art pack's pictures. Seeds come from the repository's own files.
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz
  corpus=build/fuzz/corpus
  mkdir -p $corpus/fuzz_save_reader $corpus/fuzz_json_reader $corpus/fuzz_scenario_parser $corpus/fuzz_art_pack
  cp tests/fixtures/savedata/*.dat $corpus/fuzz_save_reader/
  cp tests/fixtures/savedata/*.json $corpus/fuzz_json_reader/
  cp docs/*.scenario $corpus/fuzz_scenario_parser/
  printf 'x 10\ny 20\nwidth 360\nheight 640\nmaximised 0\n' >$corpus/fuzz_scenario_parser/window.txt
  # The four run side by side (each fuzzer is one process on one core), each for its 60 s.
  pids=()
  for target in fuzz_save_reader fuzz_json_reader fuzz_scenario_parser fuzz_art_pack; do
    ./build/fuzz/fuzz/$target -max_total_time=60 -rss_limit_mb=2048 -print_final_stats=1 \
      $corpus/$target >build/fuzz/$target.log 2>&1 &
    pids+=($!)
  done
  fuzz_failed=0
  for target in fuzz_save_reader fuzz_json_reader fuzz_scenario_parser fuzz_art_pack; do
    if wait "${pids[0]}"; then
      echo "== $target"; tail -n 12 build/fuzz/$target.log
    else
      echo "== $target FAILED"; cat build/fuzz/$target.log; fuzz_failed=1
    fi
    pids=("${pids[@]:1}")
  done
  [ "$fuzz_failed" = 0 ] || exit 1
  bash scripts/check-release.sh
  # The browser version (emscripten, the libraries from Debian's sources), and its headless
  # core under node against the native program: every scripted run above and an autoplay.
  bash scripts/web.sh
  bash scripts/web-node-check.sh --captured build/web/captured
  # The page in headless Chromium: touch, saves that outlive the tab, a second tab, offline,
  # every phone size (tests/web/web-test.js).
  bash scripts/web-test.sh
fi
