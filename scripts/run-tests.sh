#!/usr/bin/env bash
# Sets up, makes two builds and runs three passes over the tests:
# - the sanitizer build (clang, AddressSanitizer and UndefinedBehaviorSanitizer,
#   libraries with the fuzzers' coverage hooks): every test program whole,
#   its tests in one process (or a few, drawn at random in each run from
#   VELO_TEST_SEED, which the command prints) and shuffled (the
#   <program>.whole tests; but the package's checks, which the other build
#   makes of the package as shipped), and the libraries' export lists as
#   this compiler makes them; then every fuzz target under libFuzzer from
#   its corpus (the tests labelled fuzz);
# - the optimised build as shipped (gcc, link-time and optimiser behaviour
#   the first does not show; the test code unoptimised, by clang): every
#   test in a process of its own, the libraries' export lists, and the
#   package from a fresh install (whose one test program has one test:
#   alone is whole).
# So every test runs under the sanitizers beside its program's other tests,
# and alone as shipped: the sanitizers' start and leak check at exit, paid
# once a test program in the first, would be most of the cost of running
# each test alone. A test program that ends before its tests have run to
# their end fails (scripts/test-verdict.sh). Every phase's TMPDIR is
# inside the command's own directory, which goes however the command ends.
# It names its phases first, with what each takes with its jobs, says each
# step as it starts and prints how long each took (scripts/phases.sh:
# a failing test pass does not stop the passes after it, and the command
# fails at the end; a failing set-up or build stops it, as does an
# interrupt, at once, with 128 + the signal's number; the summary names the
# phases it did not run). The arguments select tests as ctest's do, in every
# pass but the fuzz pass; a pass that the selection leaves without a test
# fails. A test's verdict is its exit status (cmake/TestCommand.cmake). Each
# ctest pass prints how many tests it skipped and why (the reasons are those
# of tests/support/skip_reasons.def); under CI (CI set, not "false"), where
# the command runs as root on a machine it set up, a skip fails its pass, as
# the set-up provides what every test needs.
#   VELO_JOBS, VELO_TEST_BUILD: as scripts/phases.sh says
#   VELO_FUZZ_BUDGET, VELO_FUZZ_SECONDS: the fuzz pass's time, as there
set -euo pipefail
# shellcheck source=scripts/phases.sh
source "$(dirname "$0")/phases.sh"
velo_start "$@"
# What each phase takes from a fresh clone (scripts/README.md): its CPU, in
# seconds, and the least it takes on the clock however many jobs share that
# (its longest step), as measured on 8 cores with little else running; the
# plan shares the CPU among the jobs it runs. The fuzz pass takes its
# budget (velo_fuzz_share).
velo_about=(
  [setup]="50 50"
  ["sanitizer build: configure+build"]="420 60"
  ["sanitizer build: programs whole"]="270 90"
  ["sanitizer build: fuzz"]=fuzz
  ["optimised build: configure+build"]="330 50"
  ["optimised build: each test alone"]="210 60"
)
velo_plan_note="== whole runs drawn from VELO_TEST_SEED=$VELO_TEST_SEED (set it to replay them)"

# The second build's tests take the locales the first one built (the same
# localedef on the same sources) rather than building each again.
configure_release() {
  local locales=$build/test-locales
  [[ $locales == /* ]] || locales=$PWD/$locales
  velo_configure_release "$1" -DVELO_TEST_LOCALE_DIR="$locales"
}

# The phases in their order, each a build or a test pass.
phases() {
  local do=$1
  shift
  "$do" build setup bash scripts/setup.sh
  "$do" build "sanitizer build: configure+build" build_tree "$build" velo_configure_sanitizer
  "$do" pass "sanitizer build: programs whole" run_ctest "$build" -L 'whole|exports' -LE install \
    "$@"
  "$do" pass "sanitizer build: fuzz" fuzz_pass
  "$do" build "optimised build: configure+build" build_tree "$build-release" configure_release
  "$do" pass "optimised build: each test alone" run_ctest "$build-release" -LE 'whole|fuzz' "$@"
}
velo_run phases "$@"
