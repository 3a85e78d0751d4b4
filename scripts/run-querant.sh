#!/usr/bin/env bash
# Sets up, builds querant and runs it with the given arguments. Each phase
# says on standard error what it does, the build its progress as it goes.
# When setting up, configuring or building fails, its output is shown and
# the script exits with 125, a status querant itself never uses (1 would
# read as the answer "no").
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build=${VELO_BUILD:-$top/build}

say() { echo "run-querant: $*" >&2; }
fail() {
  say "$*"
  exit 125
}
# Runs a phase quietly; on failure shows what it printed.
phase() {
  local what=$1 output
  shift
  say "$what"
  if ! output=$("$@" 2>&1); then
    printf '%s\n' "$output" >&2
    fail "$what: failed"
  fi
}

# Shows the build's progress lines ("[12/80] Building ..."), as they come:
# on a terminal as one line that changes, cut to its width, else one line
# each.
progress() {
  local line width=${COLUMNS:-80} shown=
  while IFS= read -r line; do
    case $line in
      \[*/*\]* | \[*%\]*) ;;
      *) continue ;;
    esac
    if [ -t 2 ]; then
      line="run-querant: $line"
      printf '\r%s\033[K' "${line:0:width-1}" >&2
      shown=1
    else
      say "$line"
    fi
  done
  if [ -n "$shown" ]; then printf '\n' >&2; fi
}

# Builds querant, its progress shown as it goes; on failure what the build
# printed.
build_querant() {
  local output
  say "building querant"
  if ! output=$(
    exec 3> >(progress)
    shower=$!
    cmake --build "$build" --target querant 2>&1 | tee /dev/fd/3
    built=${PIPESTATUS[0]}
    exec 3>&-
    wait "$shower" # the progress shown to its last line
    exit "$built"
  ); then
    printf '%s\n' "$output" >&2
    fail "building querant: failed"
  fi
}

say "installing what is missing (scripts/setup.sh)"
bash "$top/scripts/setup.sh" || fail "installing: failed"
# A build directory already configured keeps its settings.
if [ ! -f "$build/CMakeCache.txt" ]; then
  phase "configuring $build" cmake -S "$top" -B "$build" -G Ninja -DVELO_TESTS=OFF -DVELO_BENCH=OFF
fi
build_querant
# The product's own schemes from the tree, unless the caller chose a scheme
# path or an installed product.
if [ -z "${SCHEMESEARCHPATH+set}" ] && [ -z "${VELO_HOME+set}" ]; then
  export SCHEMESEARCHPATH="$top/ui/config/Schemes/%N%S"
fi
say "running $build/bin/querant"
exec "$build/bin/querant" "$@"
