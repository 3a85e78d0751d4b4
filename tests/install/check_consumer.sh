#!/usr/bin/env bash
# Builds a program against an installed velo through find_package(velo)
# (consumer/) and through pkg-config, setting no standard (a C++ library's
# package carries C++17), then runs it and checks its output. Given two
# compilers, each takes one route (the first find_package, the second
# pkg-config): both compilers and both routes are proven, and neither route
# asks anything of one compiler that it does not of the other; one compiler
# takes both. A source ending in .c is a C program, built by C compilers in a
# C-only project. A source ending in .md stands for its first ```cpp block,
# taken as is, and its first ```cmake block, when it has one, for the whole
# CMakeLists.txt of the find_package build (in place of consumer/; its
# add_executable names the program and the file the cpp block goes into).
# Usage: check_consumer.sh <prefix> <source> <velo targets> <pc packages>
#          <flags> <compilers> <expected line regex>...
# (targets, packages, flags and compilers joined by spaces)
set -euo pipefail
prefix=$(cd "$1" && pwd) source=$2 targets=$3 packages=$4 flags=$5 compilers=$6
shift 6
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

# block <language> <file>: the first fenced block of that language.
block() {
  awk -v open="\`\`\`$1" '$0 == open { inside = 1; next } inside && /^```$/ { exit } inside' "$2"
}
project=$here/consumer program=consumer
if [[ $source == *.md ]]; then
  block cpp "$source" >"$work/program.cpp"
  [ -s "$work/program.cpp" ] || fail "no \`\`\`cpp block in $source"
  mkdir "$work/project"
  block cmake "$source" >"$work/project/CMakeLists.txt"
  if [ -s "$work/project/CMakeLists.txt" ]; then
    read -r program file < <(sed -nE 's/^add_executable\(([^ )]+) ([^ )]+)\)$/\1 \2/p' \
      "$work/project/CMakeLists.txt") || true
    [ -n "${file:-}" ] || fail "no add_executable(<program> <source>) in the cmake block of $source"
    cp "$work/program.cpp" "$work/project/$file"
    project=$work/project
  fi
  source=$work/program.cpp
fi
# consumer/ is told the source and the targets; a block names its own.
project_args=()
if [ "$project" = "$here/consumer" ]; then
  project_args=(-DCONSUMER_SOURCE="$source" -DCONSUMER_LIBS="$targets")
fi

# quiet <command>...: its output only when it fails.
quiet() {
  "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "failed: $*"; }
}
check_run() {
  local out
  out=$("$1" 2>&1) || fail "$1 failed: $out"
  for line in "${expected[@]}"; do
    grep -qxE -- "$line" <<<"$out" || fail "$1: no line '$line' in: $out"
  done
}
expected=("$@")
lang=CXX
[[ $source == *.c ]] && lang=C
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig

read -r -a list <<<"$compilers"
by_package=${list[0]} by_pkg_config=${list[1]:-${list[0]}}

name=$(basename "$by_package")
quiet cmake -S "$project" -B "$work/$name" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_${lang}_COMPILER="$by_package" -DCMAKE_${lang}_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" ${project_args[@]+"${project_args[@]}"}
quiet cmake --build "$work/$name"
check_run "$work/$name/$program"

name=$(basename "$by_pkg_config")
# shellcheck disable=SC2046,SC2086
quiet "$by_pkg_config" $flags "$source" -o "$work/$name-pc" $(pkg-config --cflags --libs $packages) \
  -Wl,-rpath,"$prefix/lib"
check_run "$work/$name-pc"
echo "built and ran $(basename "$source"): find_package with $by_package, pkg-config with $by_pkg_config"
