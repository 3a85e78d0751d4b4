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
# It names its phases first; each prints its duration, on the clock and in
# CPU time. A failing test pass does not stop the passes after it, and the
# command fails at the end; a failing set-up or build stops it, as does an
# interrupt (SIGINT, SIGTERM, SIGHUP: once the phase running has stopped; it
# then exits with 128 + the signal's number), and the summary names the
# phases it did not run. A ctest selection that matches no test fails its
# pass. Each ctest pass prints how many tests it skipped and why (the
# reasons are those of tests/support/skip_reasons.def); under CI (CI set,
# not "false"), where the command runs as root on a machine it set up, a
# skip fails its pass, as the set-up provides what every test needs.
#   VELO_JOBS: parallel build and test jobs (default: the processors)
#   VELO_TEST_BUILD: the sanitizer build's directory (default build-test;
#   the optimised one is <it>-release)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/builds.sh
build=${VELO_TEST_BUILD:-build-test}
jobs=${VELO_JOBS:-$(nproc)}
in_ci=0
if [ -n "${CI:-}" ] && [ "${CI}" != false ]; then in_ci=1; fi
started=$SECONDS
planned=()  # the phases, as named at the start
summary=()  # a line for each phase run, in their order
failed=()
note=  # what a pass adds to its line in the summary
current=  # the phase running, since when, and the CPU time by then
current_t0=0
current_c0=0
stopped_by=  # the signal that interrupted the command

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

# took: sets took to the phase running's name and how long it has taken,
# on the clock and in CPU time.
took() {
  children_cpu || true
  took=$(printf '%-34s %s (cpu %s)' "$current" "$(mmss $((SECONDS - current_t0)))" \
    "$(mmss $((cpu - current_c0)))")
}

# timed build|pass <phase> <command>...: runs the command and prints how
# long it took. The outcome is recorded before any other bookkeeping. A
# build that fails returns its status, which ends the command; a test pass
# that fails does not.
timed() {
  local kind=$1 status=0 line
  current=$2
  shift 2
  children_cpu || true
  current_t0=$SECONDS current_c0=${cpu:-0}
  note=
  echo "== $current" >&2
  "$@" || status=$?
  [ "$status" -eq 0 ] || failed+=("$current")
  took
  line=$took
  [ -z "$note" ] || line="$line  $note"
  [ "$status" -eq 0 ] || line="$line  FAILED ($status)"
  echo "== $line" >&2
  summary+=("$line")
  current=
  if [ "$kind" = build ]; then return "$status"; fi
}

# report_skips <skip log> <ctest's output>: how many tests the pass skipped
# and why, grouped by what the machine lacks. The test programs log each
# skip with its reason, those inside a whole-program run too; a test ctest
# says it skipped with nothing logged counts with no reason. (The tests
# ctest lists as disabled are the bodies gtest's DISABLED_ keeps for other
# tests to run in a child.) Under CI a skip fails the pass.
report_skips() {
  local log=$1 out=$2 report count
  local skipped='/^The following tests did not run:$/,$ s/^\s*[0-9]* - \(.*\) (Skipped)$/\1/p'
  report=$(sed -n "$skipped" "$out" |
    awk -F'\t' -v skips="$log" '
      function add(reason, line,   i, g) {
        g = needs + 1
        for (i = 1; i <= needs; i++)
          if (reason == need[i] || index(reason, need[i] ": ") == 1) { g = i; break }
        lines[g] = lines[g] "     " line "\n"
        count[g]++
        total++
      }
      FILENAME == ARGV[1] {
        if ($0 ~ /^VELO_SKIP_REASON\(/) {
          t = $0
          sub(/^[^"]*"/, "", t)
          sub(/".*/, "", t)
          need[++needs] = t
        }
        next
      }
      FILENAME == skips { logged[$2] = 1; add($3, $1 " " $2 ": " $3); next }
      {
        name = $0
        sub(/[ \t].*/, "", name)
        if (!(name in logged)) add("", name ": ctest skipped it, no reason logged")
      }
      END {
        print total + 0
        need[needs + 1] = "other reasons"
        for (i = 1; i <= needs + 1; i++)
          if (count[i]) printf "   %s (%d)\n%s", need[i], count[i], lines[i]
      }' tests/support/skip_reasons.def "$log" -) || return 1
  count=${report%%$'\n'*}
  note="$count skipped"
  echo "== skipped: $count" >&2
  [ "$count" = 0 ] && return 0
  printf '%s\n' "${report#*$'\n'}" >&2
  if [ "$in_ci" = 1 ]; then
    echo "== under CI a skip fails the pass: the set-up provides what every test needs" >&2
    return 1
  fi
}

# ctest over one build; the rest of the command line selects tests, and a
# selection that matches none fails. Then its skips.
run_ctest() {
  local dir=$1 status=0 log out
  shift
  log=$(mktemp) out=$(mktemp)
  VELO_TEST_SKIP_LOG=$log ctest --test-dir "$dir" --output-on-failure --no-tests=error \
    -j "$jobs" "$@" | tee "$out" || status=$?
  report_skips "$log" "$out" || [ "$status" -ne 0 ] || status=1
  rm -f "$log" "$out"
  return "$status"
}

build_tree() {
  local dir=$1 configure=$2
  "$configure" "$dir" && cmake --build "$dir" -j "$jobs"
}

# The phases in their order, each a build or a test pass: named at the start
# by announce, then run by timed.
phases() {
  local do=$1
  shift
  "$do" build setup bash scripts/setup.sh
  "$do" build "sanitizer build: configure+build" build_tree "$build" velo_configure_sanitizer
  "$do" pass "sanitizer build: each test alone" run_ctest "$build" -LE whole "$@"
  "$do" pass "sanitizer build: programs whole" run_ctest "$build" -L whole "$@"
  "$do" pass "sanitizer build: fuzz" env VELO_TEST_BUILD="$build" VELO_JOBS="$jobs" \
    bash scripts/run-fuzz.sh
  "$do" build "optimised build: configure+build" build_tree "$build-release" velo_configure_release
  "$do" pass "optimised build: programs whole" run_ctest "$build-release" \
    -L 'whole|exports|install' "$@"
}
announce() {
  planned+=("$2")
  echo "   $2" >&2
}

# A signal ends the command once the phase running has stopped (Ctrl+C
# reaches the phase too; a signal sent to this shell alone waits for it).
interrupted() {
  trap '' INT TERM HUP
  stopped_by=$1
  exit $((128 + $(kill -l "$1")))
}

# The summary: every phase named at the start, with how long it took, or
# that it was interrupted, or that it did not run.
finish() {
  local status=$? i
  echo "== phases (jobs: $jobs, load at the end: $(cut -d' ' -f1-3 /proc/loadavg))" >&2
  for ((i = 0; i < ${#planned[@]}; i++)); do
    if [ "$i" -lt ${#summary[@]} ]; then
      echo "   ${summary[i]}" >&2
    elif [ "$i" = ${#summary[@]} ] && [ "$current" = "${planned[i]}" ]; then
      took
      echo "   $took  INTERRUPTED (SIG$stopped_by)" >&2
    else
      printf '   %-34s not run\n' "${planned[i]}" >&2
    fi
  done
  children_cpu || true
  rm -f "$cpu_file"
  printf '   %-34s %s (cpu %s)\n' total "$(mmss $((SECONDS - started)))" "$(mmss "${cpu:-0}")" >&2
  [ ${#failed[@]} -eq 0 ] || echo "== failed: ${failed[*]}" >&2
  if [ -n "$stopped_by" ]; then
    echo "== interrupted by SIG$stopped_by${current:+ in: $current}" >&2
    exit "$status"
  fi
  [ ${#failed[@]} -eq 0 ] || exit 1
}

echo "== the phases (jobs: $jobs$([ "$in_ci" = 0 ] || echo ', under CI')):" >&2
phases announce "$@"
trap finish EXIT
for signal in INT TERM HUP; do
  # shellcheck disable=SC2064
  trap "interrupted $signal" "$signal"
done
phases timed "$@"
