#!/usr/bin/env bash
# Runs every fuzz target with libFuzzer for a bounded time from its committed
# seed corpus, built with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in a build of its own, and prints each target's coverage. A crash fails the
# run, and its input is copied into the target's corpus as a regression case
# (commit it with the fix; the plain build's ctest then replays it).
#   scripts/run-fuzz.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${VELO_FUZZ_SECONDS:-20}}
build=${VELO_FUZZ_BUILD:-build-fuzz}
jobs=${VELO_JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELO_SANITIZE=ON -DVELO_FUZZ_ENGINE=ON -DVELO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target velo_fuzz
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One target: its run, its coverage line, and on a crash its inputs kept.
fuzz_one() {
  local program=$1 corpus=$2 name log status=0
  name=$(basename "$program")
  mkdir -p "$work/$name/new" "$work/$name/crash"
  log=$work/$name/log
  # New inputs go to a scratch directory; the committed corpus is only read.
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$work/$name/crash/" \
    "$work/$name/new" "$corpus" >"$log" 2>&1 || status=$?
  local edges runs
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | cut -d' ' -f2)
  echo "fuzz $name: ${edges:-?} edges covered, ${runs:-?} inputs in ${seconds}s"
  if [ "$status" -ne 0 ]; then
    tail -40 "$log" >&2
    for artifact in "$work/$name/crash/"*; do
      [ -f "$artifact" ] || continue
      cp "$artifact" "$corpus/regression-$(basename "$artifact")"
      echo "fuzz $name: input kept as $corpus/regression-$(basename "$artifact")" >&2
    done
    touch "$work/$name.failed"
  fi
}

# Up to $jobs targets at a time: the run is bounded by time, not by work.
running=0
while read -r program corpus; do
  [ -n "$program" ] || continue
  fuzz_one "$program" "$corpus" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done <"$build/fuzz_targets.txt"
wait
failed=$(cd "$work" && ls -- *.failed 2>/dev/null | sed 's/\.failed$//' | tr '\n' ' ' || true)
if [ -n "$failed" ]; then
  echo "fuzz: failed: $failed" >&2
  exit 1
fi
