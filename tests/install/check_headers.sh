#!/usr/bin/env bash
# Compiles every header of an installed velo alone with each compiler,
# warning-free under -Wall -Wextra (headers/).
# Usage: check_headers.sh <prefix> <jobs> <compiler>...
set -euo pipefail
prefix=$(cd "$1" && pwd) jobs=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Ninja goes on past a failed header, so that one run lists them all.
generator=() keep_going=()
if command -v ninja >/dev/null; then
  generator=(-G Ninja) keep_going=(-- -k 0)
fi

status=0
for cxx in "$@"; do
  name=$(basename "$cxx")
  if cmake -S "$here/headers" -B "$work/$name" "${generator[@]}" -DCMAKE_PREFIX_PATH="$prefix" \
       -DCMAKE_CXX_COMPILER="$cxx" >"$work/$name.log" 2>&1 &&
     cmake --build "$work/$name" -j "$jobs" "${keep_going[@]}" >>"$work/$name.log" 2>&1; then
    echo "$name: $(grep -o '[0-9]* headers' "$work/$name.log") compile alone"
  else
    grep -v '^\[[0-9]*/[0-9]*\] Building' "$work/$name.log" >&2
    echo "$name: headers failed" >&2
    status=1
  fi
done
exit $status
