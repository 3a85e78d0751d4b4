#!/usr/bin/env bash
# One fuzz target under libFuzzer, as ctest runs it in the test command's
# sanitizer build (the tests labelled fuzz, cmake/TestCommand.cmake): it
# replays the target's corpus, then fuzzes for its share of the time
# (scripts/phases.sh), and prints the edges it covered. New inputs go to
# <work>/new: the committed corpus is only read. A target declared without
# a corpus fuzzes from nothing.
# A run that exits other than with 0 fails the test, whatever its log holds
# (a crash while the corpus is replayed or while fuzzing, a timeout, running
# out of memory, a leak): the test names the target with its exit status
# and the last lines of its log (<work>/log), and keeps the input that
# failed. By hand it goes into the target's corpus as regression-<name>
# (commit it with the fix; every later run replays it). Under CI (CI set,
# not "false"), or for a target without a corpus, it is kept in a directory
# of its own below the TMPDIR the test command was given (VELO_OUTER_TMPDIR),
# outside the checkout, and printed in base64 when
# it is small.
# Interrupted, it ends with the run and reports nothing of it.
#   fuzz-target.sh <program> <work directory> [corpus directory]
set -uo pipefail
# shellcheck source=scripts/phases.sh
source "$(dirname "$0")/phases.sh"
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
program=$1 work=$2 corpus=${3:-}
name=${program##*/}
jobs=${VELO_JOBS:-$(nproc)}
velo_fuzz_share "${VELO_FUZZ_TARGETS:-1}"
rm -rf "$work"
mkdir -p "$work/new" "$work/crash" || exit 1
dirs=("$work/new")
[ -z "$corpus" ] || dirs+=("$corpus")
status=0
"$program" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$work/crash/" "${dirs[@]}" >"$work/log" 2>&1 ||
  status=$?

edges=$(grep -o 'cov: [0-9]*' "$work/log" | tail -n 1 | cut -d' ' -f2)
runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/log" | cut -d' ' -f2)
line="fuzz $name: ${edges:-?} edges covered, ${runs:-?} inputs in ${fuzz_seconds}s"
[ "$status" = 0 ] || line="$line, exit status $status"
echo "$line" | tee "$work/summary"
[ "$status" != 0 ] || exit 0

how="exit status $status"
if [ "$status" -gt 128 ]; then how="$how (signal $(kill -l "$status" 2>/dev/null || echo "$status"))"; fi
echo "fuzz $name: FAILED, $how; the last lines of its log:"
tail -n 30 "$work/log" | sed 's/^/  | /'

# keep <input>: where the failing input stays.
keep() {
  local kept
  if [ -n "$corpus" ] && ! velo_in_ci; then
    kept=$corpus/regression-${1##*/}
  else
    kept=$(mktemp -d "${VELO_OUTER_TMPDIR:-${TMPDIR:-/tmp}}/velo-fuzz-$name.XXXXXX") || return 1
    kept=$kept/${1##*/}
    if [ "$(stat -c %s "$1")" -le 4096 ]; then
      echo "fuzz $name: the input in base64:"
      base64 "$1"
    fi
  fi
  cp "$1" "$kept" || return 1
  echo "fuzz $name: input kept as $kept"
}
kept=0
for input in "$work/crash/"*; do
  [ -f "$input" ] || continue
  keep "$input" || echo "fuzz $name: cannot keep $input"
  kept=1
done
[ "$kept" = 1 ] || echo "fuzz $name: it wrote no input"
exit 1
