#!/usr/bin/env bash
# Builds the fuzz targets in the test command's sanitizer build and runs the
# test command's fuzz pass: every target under libFuzzer from its corpus, as
# ctest's tests labelled fuzz (scripts/fuzz-target.sh says what a target's
# run does, keeps and reports). With its phases, their timing, interrupt
# and summary as scripts/phases.sh says.
#   scripts/run-fuzz.sh [seconds per target]
# Without seconds (or VELO_FUZZ_SECONDS), the pass shares VELO_FUZZ_BUDGET
# seconds for each job (default 90) among the targets, at least 5 s each.
set -euo pipefail
# shellcheck source=scripts/phases.sh
source "$(dirname "$0")/phases.sh"
velo_start "$@"
if [ $# -gt 0 ]; then export VELO_FUZZ_SECONDS=$1; fi

velo_about=(["sanitizer build: fuzz"]=fuzz)

phases() {
  "$1" build "sanitizer build: configure+build" build_tree "$build" velo_configure_sanitizer \
    --target velo_fuzz
  "$1" pass "sanitizer build: fuzz" fuzz_pass
}
velo_run phases
