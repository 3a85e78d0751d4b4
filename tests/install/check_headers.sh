#!/usr/bin/env bash
# Compiles every header of an installed velo alone with each pair of
# compilers, warning-free under -Wall -Wextra (headers/): as C++, and the C
# headers also as C. A pair followed by ",std-precompiled" compiles them
# after the standard headers they include, precompiled (what each includes
# of those is the first pair's to check).
# Usage: check_headers.sh <prefix> <jobs> <C libraries> <C compiler>,<C++ compiler>[,std-precompiled]...
# (the velo:: targets whose headers are C joined by spaces)
set -euo pipefail
prefix=$(cd "$1" && pwd) jobs=$2 c_libraries=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Ninja goes on past a failed header, so that one run lists them all.
generator=() keep_going=()
if command -v ninja >/dev/null; then
  generator=(-G Ninja) keep_going=(-- -k 0)
fi

status=0
for pair in "$@"; do
  std_precompiled=OFF
  case $pair in *,std-precompiled) std_precompiled=ON pair=${pair%,std-precompiled} ;; esac
  cc=${pair%%,*} cxx=${pair#*,}
  name=$(basename "$cxx")
  if cmake -S "$here/headers" -B "$work/$name" "${generator[@]}" -DCMAKE_PREFIX_PATH="$prefix" \
       -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DVELO_C_LIBRARIES="$c_libraries" \
       -DVELO_HEADERS_STD_PRECOMPILED=$std_precompiled >"$work/$name.log" 2>&1 &&
     cmake --build "$work/$name" -j "$jobs" "${keep_going[@]}" >>"$work/$name.log" 2>&1; then
    echo "$name: $(grep -o '[0-9]* headers ([0-9]* also as C) compile .*' "$work/$name.log")"
  else
    grep -v '^\[[0-9]*/[0-9]*\] Building' "$work/$name.log" >&2
    echo "$name: headers failed" >&2
    status=1
  fi
done
exit $status
