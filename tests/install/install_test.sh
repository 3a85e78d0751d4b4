#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds and runs a small
# consumer against it twice: with find_package(velo) and with pkg-config.
# Usage: install_test.sh <build-dir> <c++ compiler> [<extra compile and link flags>]
set -euo pipefail
build=$1 cxx=$2 flags=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/querant"
# The installed program finds the installed libraries, not the build's.
ldd "$prefix/bin/querant" | grep -q "libveloui.so.1 => $prefix/bin/../lib/"
"$prefix/bin/querant" -Ver 2>&1 | grep -q '^querant '
test -f "$prefix/config/Schemes/Linux/Linux"
! ls "$prefix/include/velo" | grep -q _test_hooks
! ls "$prefix/include/velo" | grep -q '^sim_test'
for lib in platform sim krand gcl ui motif rpo gu gutl; do
  test -f "$prefix/lib/libvelo$lib.so.1" && test -f "$prefix/lib/pkgconfig/libvelo$lib.pc" ||
    { echo "libvelo$lib not installed with its .pc"; exit 1; }
done

expect() {
  local out
  out=$("$1")
  grep -qx 'installed 9' <<<"$out" || { echo "unexpected output of $1: $out"; exit 1; }
  grep -q '^libvelogcl ' <<<"$out" || { echo "no version line from $1: $out"; exit 1; }
}

# find_package
cmake -S "$here/consumer" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake" >/dev/null
expect "$work/cmake/consumer"

# pkg-config
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046,SC2086
"$cxx" -std=c++17 $flags "$here/consumer/consumer.cpp" -o "$work/consumer-pc" \
  $(pkg-config --cflags --libs libvelogcl) -Wl,-rpath,"$prefix/lib"
expect "$work/consumer-pc"
echo "installed and consumed both ways"
