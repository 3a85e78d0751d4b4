#!/usr/bin/env bash
# Sets up, builds querant and runs it with the given arguments. Each phase
# says on standard error what it does. When setting up, configuring or
# building fails, its output is shown and the script exits with 125, a
# status querant itself never uses (1 would read as the answer "no").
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

say "installing what is missing (scripts/setup.sh)"
bash "$top/scripts/setup.sh" || fail "installing: failed"
# A build directory already configured keeps its settings.
if [ ! -f "$build/CMakeCache.txt" ]; then
  phase "configuring $build" cmake -S "$top" -B "$build" -G Ninja -DVELO_TESTS=OFF -DVELO_BENCH=OFF
fi
phase "building querant" cmake --build "$build" --target querant
# The product's own schemes from the tree, unless the caller chose a scheme
# path or an installed product.
if [ -z "${SCHEMESEARCHPATH+set}" ] && [ -z "${VELO_HOME+set}" ]; then
  export SCHEMESEARCHPATH="$top/ui/config/Schemes/%N%S"
fi
say "running $build/bin/querant"
exec "$build/bin/querant" "$@"
