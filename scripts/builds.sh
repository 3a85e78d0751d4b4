# shellcheck shell=bash
# The test command's two builds, configured in one place (sourced by
# scripts/run-tests.sh and scripts/run-fuzz.sh, from the source tree). Each
# builds only what one of its passes runs. Both make a compiler warning an
# error (VELO_WERROR), so that a new one fails the command.

# velo_configure_sanitizer <dir>: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang's also checks enum loads), the libraries
# and programs with libFuzzer's coverage hooks and the fuzz targets linked
# with it, so that one build runs the tests and feeds the fuzzers. Line
# tables are all a sanitizer's report needs of the debug information, and
# only for the code under test (with a library's unit or templates compiled
# into a test program or a fuzz target: velo_code_under_test and
# velo_test_code_lines, cmake/Velo.cmake): a report's frames in the test
# code itself (and the fuzz targets' own code) name their functions from
# the symbol table, without a line, for an eighth less of that code's
# compile (the checks are the same, and UBSan's reports carry their own
# source lines); the benchmarks are built by the other. Its programs and
# libraries hold about a million relative relocations (the sanitizers' data
# on every check), which every test's process applies as it starts:
# packed, the loader reads a few hundred kilobytes of them instead of tens
# of megabytes. It links with lld, one thread a link (ninja runs them side
# by side), in a third of the GNU linker's CPU on these objects. The
# library sources are compiled eight to a unit, which parses their shared
# headers once per unit; the other build compiles each alone, as shipped,
# and so keeps each one's includes honest.
velo_configure_sanitizer() {
  local packed="-fuse-ld=lld-15 -Wl,--threads=1 -Wl,-z,pack-relative-relocs"
  # Else CMake calls clang unable to compile, or an old tree fails each link.
  if ! command -v ld.lld-15 >/dev/null; then
    echo "sanitizer build: its linker, ld.lld-15, is missing (scripts/setup.sh installs lld-15)" >&2
    return 1
  fi
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS_DEBUG="-O0 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0 -gline-tables-only" \
    -DCMAKE_EXE_LINKER_FLAGS="$packed" -DCMAKE_SHARED_LINKER_FLAGS="$packed" \
    -DCMAKE_MODULE_LINKER_FLAGS="$packed" \
    -DVELO_SANITIZE=ON -DVELO_FUZZ_ENGINE=ON -DVELO_BENCH=OFF -DVELO_LIB_UNITY=8 \
    -DVELO_TEST_CODE_FLAGS=-g0 -DVELO_WERROR=ON >/dev/null
}

# velo_configure_release <dir> [cmake option...]: gcc, optimised as shipped
# (the shipped build's code; no debug information, which changes none of
# it), with the benchmarks, so that they keep building; no fuzz targets,
# which the other build runs. The test code and the benchmarks, which ship
# nowhere, are compiled without optimising: the test code was two thirds of
# this build's time; by clang, in about three fifths of gcc's time (the
# libraries and programs they call stay gcc's, and the container templates'
# tests are gcc's at the shipped -O2, as the templates ship as source and
# their users compile them so); and the test code in batches of
# thirty-two sources a program, which read the same headers once a batch
# instead of once a file (the other build keeps each source's includes
# honest): 7-10% less of this build's CPU than batches of sixteen, and no
# batch over a quarter of a minute on a quiet core.
velo_configure_release() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
    -DVELO_TEST_CODE_FLAGS=-O0 -DVELO_TEST_CODE_COMPILER=clang++ -DVELO_TEST_UNITY=32 \
    -DVELO_BENCH=ON -DVELO_FUZZ_TARGETS=OFF -DVELO_WERROR=ON "${@:2}" >/dev/null
}
