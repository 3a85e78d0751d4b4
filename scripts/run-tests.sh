#!/usr/bin/env bash
# Sets up, builds everything twice and runs every test in both builds: with
# AddressSanitizer and UndefinedBehaviorSanitizer (debug), then optimised as
# shipped (link-time and optimiser behaviour the first build does not show).
# Between the two, the fuzz targets run briefly under libFuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${VELO_TEST_BUILD:-build-test}
jobs=${VELO_JOBS:-$(nproc)}
# Each test in a process of its own, then each test program whole in one
# process with its tests shuffled (the <program>.whole tests).
run_ctest() {
  local dir=$1
  shift
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -LE whole "$@"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -L whole "$@"
}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELO_SANITIZE=ON -DVELO_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"
run_ctest "$build" "$@"
# libFuzzer on every fuzz target, about 20 s each (clang, same sanitizers).
VELO_FUZZ_BUILD="$build-fuzz" VELO_JOBS="$jobs" bash scripts/run-fuzz.sh
cmake -S . -B "$build-release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELO_BENCH=OFF >/dev/null
cmake --build "$build-release" -j "$jobs"
run_ctest "$build-release" "$@"
