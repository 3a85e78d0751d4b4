#!/usr/bin/env bash
# Runs every fuzz target with libFuzzer for a bounded time from its committed
# seed corpus, in the test command's sanitizer build (clang, AddressSanitizer
# and UndefinedBehaviorSanitizer; scripts/builds.sh), and prints each
# target's coverage. A crash fails the run. By hand its input is copied into
# the target's corpus as a regression case (commit it with the fix; the
# corpus is replayed by every later run, and by ctest in a build without the
# engine). Under CI (CI set, not "false") nothing is written into the
# checkout: the input is kept in a directory of its own below TMPDIR, and
# printed in base64 when it is small.
# The pass as a whole has a time budget, VELO_FUZZ_BUDGET seconds for each
# job (default 90), shared out among the targets, each at least 5 s; so it
# takes about as long on 2 processors as on 8, each target fuzzing longer
# where there are more. Seconds per target, as an argument or in
# VELO_FUZZ_SECONDS, take the place of the budget.
#   scripts/run-fuzz.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VELO_TEST_BUILD:-build-test}
jobs=${VELO_JOBS:-$(nproc)}
budget=${VELO_FUZZ_BUDGET:-90}
in_ci=0
if [ -n "${CI:-}" ] && [ "${CI}" != false ]; then in_ci=1; fi
source scripts/builds.sh
velo_configure_sanitizer "$build"
cmake --build "$build" -j "$jobs" --target velo_fuzz
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
targets=$(grep -c . "$build/fuzz_targets.txt" || true)
[ "$targets" -gt 0 ] || { echo "fuzz: no targets in $build/fuzz_targets.txt" >&2; exit 1; }
share=$((budget * jobs / targets))
[ "$share" -ge 5 ] || share=5
seconds=${1:-${VELO_FUZZ_SECONDS:-$share}}
echo "fuzz: $targets targets, $jobs at a time, ${seconds}s each"

# A crashing input: into the corpus by hand; under CI outside the checkout.
keep_input() {
  local name=$1 corpus=$2 artifact=$3 kept
  if [ "$in_ci" = 1 ]; then
    kept=$(mktemp -d "${TMPDIR:-/tmp}/velo-fuzz-$name.XXXXXX")/$(basename "$artifact")
    cp "$artifact" "$kept"
    if [ "$(stat -c %s "$artifact")" -le 4096 ]; then
      echo "fuzz $name: the input in base64:" >&2
      base64 "$artifact" >&2
    fi
  else
    kept=$corpus/regression-$(basename "$artifact")
    cp "$artifact" "$kept"
  fi
  echo "fuzz $name: input kept as $kept" >&2
}

# One target: its run, its coverage line, and on a crash its inputs kept.
fuzz_one() {
  local program=$1 corpus=$2 env=$3 name log status=0
  name=$(basename "$program")
  mkdir -p "$work/$name/new" "$work/$name/crash"
  log=$work/$name/log
  # New inputs go to a scratch directory; the committed corpus is only read.
  # shellcheck disable=SC2086
  env $env "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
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
      keep_input "$name" "$corpus" "$artifact"
    done
    touch "$work/$name.failed"
  fi
}

# Up to $jobs targets at a time: the run is bounded by time, not by work.
running=0
while read -r program corpus env; do
  [ -n "$program" ] || continue
  fuzz_one "$program" "$corpus" "$env" &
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
