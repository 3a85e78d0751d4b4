#!/usr/bin/env bash
# The test code's C++ compiler where it is not the build's (velo_test_code
# in cmake/Velo.cmake): runs CMake's compile command with the build's
# compiler replaced.
#   test-code-compiler.sh <compiler> <build's compiler> <argument>...
compiler=$1
shift 2
exec "$compiler" "$@"
