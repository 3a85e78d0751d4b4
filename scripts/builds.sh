# The test command's two builds, configured in one place (sourced by
# scripts/run-tests.sh and scripts/run-fuzz.sh, from the source tree).

# velo_configure_sanitizer <dir>: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang's also checks enum loads), every library
# with libFuzzer's coverage hooks and the fuzz targets linked with it, so
# that one build runs the tests and feeds the fuzzers.
velo_configure_sanitizer() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVELO_SANITIZE=ON -DVELO_FUZZ_ENGINE=ON -DVELO_BENCH=ON >/dev/null
}

# velo_configure_release <dir>: gcc, optimised as shipped.
velo_configure_release() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DVELO_BENCH=OFF >/dev/null
}
