#!/usr/bin/env bash
# The test code's C++ compiler where it is not the build's (velo_test_code
# in cmake/Velo.cmake): runs CMake's compile command with the build's
# compiler replaced, behind the build's own launcher if it has one.
#   test-code-compiler.sh [<launcher>...] <compiler> -- <build's compiler> <argument>...
command=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  command+=("$1")
  shift
done
shift 2
exec "${command[@]}" "$@"
