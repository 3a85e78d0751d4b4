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
exec "${launcher[@]}" "$compiler" "$@"
