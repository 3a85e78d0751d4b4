#!/usr/bin/env bash
# Runs every fuzz target with libFuzzer for a bounded time from its committed
# seed corpus, in the test command's sanitizer build (clang, AddressSanitizer
# and UndefinedBehaviorSanitizer; scripts/builds.sh), and prints each
# target's coverage. The targets are those <build>/fuzz_targets.txt lists,
# one a line: the program, its corpus directory, its environment, separated
# by tabs; a list that names none fails the run.
# A target that exits other than with 0 fails the run, whatever its log
# holds (a crash while the corpus is replayed or while fuzzing, a timeout,
# running out of memory, a leak): the run names it with its exit status and
# the last lines of its log. By hand its input is copied into the target's
# corpus as a regression case (commit it with the fix; the corpus is
# replayed by every later run, and by ctest in a build without the engine).
# Under CI (CI set, not "false") nothing is written into the checkout: the
# input is kept in a directory of its own below TMPDIR, and printed in
# base64 when it is small.
# Interrupted (SIGINT, SIGTERM, SIGHUP), it stops every run, starts no other
# and exits as the signal's number says (128 + n).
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
list=$build/fuzz_targets.txt
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The targets, read once: blank lines are passed over, a last line without
# its newline is not. Fields are tab-separated (a path may hold spaces).
programs=() corpora=() envs=()
while IFS=$'\t' read -r program corpus env || [ -n "$program" ]; do
  [ -n "${program//[[:space:]]/}" ] || continue
  programs+=("$program") corpora+=("$corpus") envs+=("$env")
done <"$list"
targets=${#programs[@]}
[ "$targets" -gt 0 ] || { echo "fuzz: no targets in $list" >&2; exit 1; }
share=$((budget * jobs / targets))
[ "$share" -ge 5 ] || share=5
seconds=${1:-${VELO_FUZZ_SECONDS:-$share}}
# libFuzzer stops itself after the seconds; a target that hangs where it
# cannot (before its loop, or on exit) is ended well after that, with any
# process it started.
limit=$((seconds * 2 + 120))
echo "fuzz: $targets targets, $jobs at a time, ${seconds}s each"

# Interrupted (Ctrl+C, or a signal sent to this script alone), the pass
# stops every run through its pid and names no target as failed. A job
# whose pid is not written yet finds $work/stop once it is, and stops its
# run itself. A run just started still ignores the signal as its job does,
# until timeout sets its own handlers and its process group: the signal
# goes to the run and its group again until every job has ended.
stop_runs() {
  local pid run
  for pid in "$work"/*/pid; do
    [ ! -f "${pid%/pid}/status" ] || continue
    # An empty pid file is one being written: the next round reads it.
    read -r run 2>/dev/null <"$pid" || continue
    kill -TERM -- "-$run" 2>/dev/null || true
    kill -TERM "$run" 2>/dev/null || true
  done
}
# Whether a job is still running. bash's table alone can list for ever a job
# that ended as the signal broke into `wait -n`; an ended one is no process.
jobs_running() {
  local job
  for job in $(jobs -pr); do
    if kill -0 "$job" 2>/dev/null; then return 0; fi
  done
  return 1
}
interrupted() {
  trap '' INT TERM HUP
  : >"$work/stop"
  while jobs_running; do
    stop_runs
    sleep 0.2
  done
  wait
  echo "fuzz: interrupted by SIG$1" >&2
  exit $((128 + $(kill -l "$1")))
}
for signal in INT TERM HUP; do
  # shellcheck disable=SC2064
  trap "interrupted $signal" "$signal"
done

# A failing target's input: into the corpus by hand; under CI outside the
# checkout.
keep_input() {
  local name=$1 corpus=$2 artifact=$3 kept
  if [ "$in_ci" = 1 ]; then
    kept=$(mktemp -d "${TMPDIR:-/tmp}/velo-fuzz-$name.XXXXXX") || return 1
    kept=$kept/$(basename "$artifact")
    cp "$artifact" "$kept" || return 1
    if [ "$(stat -c %s "$artifact")" -le 4096 ]; then
      echo "fuzz $name: the input in base64:" >&2
      base64 "$artifact" >&2
    fi
  else
    kept=$corpus/regression-$(basename "$artifact")
    cp "$artifact" "$kept" || return 1
  fi
  echo "fuzz $name: input kept as $kept" >&2
}

# One target, as a job of its own in <dir>: the run's exit status goes into
# <dir>/status before anything else, and nothing after it can end the job
# (an interrupt neither: the pass stops the run), so that the pass learns
# how every run ended. The run (timeout, in a process group of its own with
# the target) has its pid in <dir>/pid.
fuzz_one() {
  set +e
  trap '' INT TERM HUP
  local dir=$1 program=$2 corpus=$3 env=() status edges runs run
  IFS=$'\t' read -r -a env <<<"$4"
  mkdir -p "$dir/new" "$dir/crash"
  # New inputs go to a scratch directory; the committed corpus is only read.
  timeout -k 10 "$limit" env "${env[@]}" "$program" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$dir/crash/" "$dir/new" "$corpus" >"$dir/log" 2>&1 &
  run=$!
  echo "$run" >"$dir/pid"
  [ ! -f "$work/stop" ] || kill -TERM "$run" 2>/dev/null
  # The shell's own word on a signal is not wanted: the report names it.
  wait "$run" 2>/dev/null
  status=$?
  echo "$status" >"$dir/status"
  edges=$(grep -o 'cov: [0-9]*' "$dir/log" | tail -1 | cut -d' ' -f2)
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$dir/log" | cut -d' ' -f2)
  echo "fuzz $(basename "$program"): ${edges:-?} edges covered, ${runs:-?} inputs in ${seconds}s$(
    [ "$status" = 0 ] || echo ", exit status $status")"
}

# Up to $jobs targets at a time: the run is bounded by time, not by work.
# Each job records its own status; wait's only tells when a slot is free.
count=0
running=0
for ((t = 0; t < targets; t++)); do
  count=$((count + 1))
  mkdir -p "$work/$count"
  printf '%s\n%s\n' "${programs[t]}" "${corpora[t]}" >"$work/$count/target"
  fuzz_one "$work/$count" "${programs[t]}" "${corpora[t]}" "${envs[t]}" </dev/null &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

# Every target's outcome, read from its own record: one whose job left no
# status failed as surely as one whose run exited other than with 0.
failed=()
for ((i = 1; i <= count; i++)); do
  dir=$work/$i
  { read -r program; read -r corpus; } <"$dir/target"
  name=$(basename "$program")
  status=$(cat "$dir/status" 2>/dev/null || true)
  [ "$status" != 0 ] || continue
  failed+=("$name")
  how="exit status $status"
  case $status in
    '' | *[!0-9]*) how="its job ended before the run's status was recorded" ;;
    124) how="$how (still running after ${limit}s)" ;;
    129 | 1[3-9][0-9]) how="$how (signal $(kill -l "$status" 2>/dev/null || echo "$status"))" ;;
  esac
  echo "fuzz $name: FAILED, $how; the last lines of its log:" >&2
  tail -n 30 "$dir/log" 2>/dev/null | sed 's/^/  | /' >&2 || true
  kept=0
  for artifact in "$dir/crash/"*; do
    [ -f "$artifact" ] || continue
    keep_input "$name" "$corpus" "$artifact" || echo "fuzz $name: cannot keep $artifact" >&2
    kept=1
  done
  [ "$kept" = 1 ] || echo "fuzz $name: it wrote no input" >&2
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
