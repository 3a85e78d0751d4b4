#!/usr/bin/env bash
# The test code's C++ compiler where it is not the build's (velo_test_code
# in cmake/Velo.cmake): runs CMake's compile command with the build's
# compiler replaced, behind the build's own launcher if it has one.
#   test-code-compiler.sh <compiler> <n> [<launcher>...] <build's compiler> <argument>...
# The launcher's <n> words are counted, not ended by a marker, which a
# launcher's own arguments may hold.
compiler=$1 count=$2
shift 2
launcher=("${@:1:count}")
shift $((count + 1))
# CMake writes the build compiler's rules for a precompiled header: made
# with `-x c++-header -include <header> -o <header>.gch`. clang takes the
# <header>.gch beside an -include as that header, so it would build the new
# one on the old, which fails once the header or the options have changed:
# the old one goes first.
header=0 out=
for ((i = 1; i < $#; i++)); do
  case ${!i} in
    -x) next=$((i + 1)); [[ ${!next} == c++-header ]] && header=1 ;;
    -o) next=$((i + 1)); out=${!next} ;;
  esac
done
if ((header)) && [[ $out == *.gch ]]; then
  rm -f -- "$out"
fi
exec "${launcher[@]}" "$compiler" "$@"
