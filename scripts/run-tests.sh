#!/usr/bin/env bash
# Sets up, makes two builds and runs three passes over the tests:
# - the sanitizer build (clang, AddressSanitizer and UndefinedBehaviorSanitizer,
#   libraries with the fuzzers' coverage hooks): every test in a process of
#   its own, then every test program whole in one process with its tests
#   shuffled (the <program>.whole tests), then every fuzz target under
#   libFuzzer from its corpus (scripts/run-fuzz.sh);
# - the optimised build as shipped (gcc, link-time and optimiser behaviour
#   the first does not show): every program whole and shuffled, the
#   libraries' export lists, and the package from a fresh install.
# Each phase prints its duration, on the clock and in CPU time; a failing
# test pass does not stop the passes after it, and the command fails at the
# end.
#   VELO_JOBS: parallel build and test jobs (default: the processors)
#   VELO_TEST_BUILD: the sanitizer build's directory (default build-test;
#   the optimised one is <it>-release)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/builds.sh
build=${VELO_TEST_BUILD:-build-test}
jobs=${VELO_JOBS:-$(nproc)}
started=$SECONDS
summary=()
failed=()

# children_cpu: sets cpu to the CPU seconds (user and system) of every
# process this shell has waited for, and of theirs. `times` runs in this
# shell, not in a subshell, which would count its own children only.
cpu_file=$(mktemp)
children_cpu() {
  times >"$cpu_file"
  cpu=$(awk 'NR == 2 { split($1 $2, t, /[ms]/); print int(t[1] * 60 + t[2] + t[3] * 60 + t[4]) }' \
    "$cpu_file")
}

# mmss <seconds>
mmss() { printf '%3dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# timed <phase> <command>...: runs the command and prints how long it took,
# on the clock and in CPU time.
timed() {
  local phase=$1 t0=$SECONDS c0 status=0 line
  shift
  children_cpu
  c0=$cpu
  echo "== $phase" >&2
  "$@" || status=$?
  children_cpu
  line=$(printf '%-34s %s (cpu %s)' "$phase" "$(mmss $((SECONDS - t0)))" "$(mmss $((cpu - c0)))")
  [ "$status" -eq 0 ] || line="$line  FAILED ($status)"
  echo "== $line" >&2
  summary+=("$line")
  [ "$status" -eq 0 ] || failed+=("$phase")
  return "$status"
}

# ctest over one build; the rest of the command line selects tests.
run_ctest() {
  local dir=$1
  shift
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

build_tree() {
  local dir=$1 configure=$2
  "$configure" "$dir" && cmake --build "$dir" -j "$jobs"
}

# A build that fails ends the command; a test pass that fails does not.
finish() {
  echo "== phases (jobs: $jobs, load at the end: $(cut -d' ' -f1-3 /proc/loadavg))" >&2
  printf '   %s\n' "${summary[@]}" >&2
  children_cpu
  rm -f "$cpu_file"
  printf '   %-34s %s (cpu %s)\n' total "$(mmss $((SECONDS - started)))" "$(mmss "$cpu")" >&2
  if [ ${#failed[@]} -gt 0 ]; then
    echo "== failed: ${failed[*]}" >&2
    exit 1
  fi
}
trap finish EXIT

timed setup bash scripts/setup.sh
timed "sanitizer build: configure+build" build_tree "$build" velo_configure_sanitizer
timed "sanitizer build: each test alone" run_ctest "$build" -LE whole "$@" || true
timed "sanitizer build: programs whole" run_ctest "$build" -L whole "$@" || true
timed "sanitizer build: fuzz" env VELO_TEST_BUILD="$build" VELO_JOBS="$jobs" \
  bash scripts/run-fuzz.sh || true
timed "optimised build: configure+build" build_tree "$build-release" velo_configure_release
timed "optimised build: programs whole" run_ctest "$build-release" -L 'whole|exports|install' "$@" || true
