#!/usr/bin/env bash
# Sets up, builds querant and runs it with the given arguments.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh"
build=${VELO_BUILD:-$top/build}
cmake -S "$top" -B "$build" -G Ninja -DVELO_TESTS=OFF -DVELO_BENCH=OFF >/dev/null
cmake --build "$build" --target querant >/dev/null
exec "$build/bin/querant" "$@"
