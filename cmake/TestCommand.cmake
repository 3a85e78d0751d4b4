# What the test command (scripts/run-tests.sh) reads of the tests: how a
# test's verdict is given, and the fuzz targets as tests of a build with
# libFuzzer. Kept apart from Velo.cmake so that the test command's own tests
# (tests/scripts/) build their planted project with it and
# cmake/TestDiscovery.cmake.

# A test's verdict is its exit status alone: 0 passed, 77 skipped (the test
# main's, when every test it ran skipped), anything else failed, whatever
# its output holds: "[  SKIPPED ]" in a failing test's output (a child's, a
# sub-case's) is no skip. VELO_TEST_VERDICT are the properties of every
# test; VELO_TEST_DISCOVERY, which takes the place of
# _GOOGLETEST_DISCOVER_TESTS_SCRIPT once include(GoogleTest) has set it,
# discovers a program's tests without the skip pattern gtest's discovery
# gives them.
set(VELO_TEST_VERDICT SKIP_RETURN_CODE 77)
set(VELO_TEST_DISCOVERY ${CMAKE_CURRENT_LIST_DIR}/TestDiscovery.cmake)

# velo_fuzz_register(<name> <program> [CORPUS dir] [ENV VAR=value...])
# Records a fuzz target linked with libFuzzer, for velo_fuzz_tests().
function(velo_fuzz_register name program)
  cmake_parse_arguments(F "" "CORPUS" "ENV" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY VELO_FUZZ_NAMES ${name})
  set_property(GLOBAL PROPERTY VELO_FUZZ_PROGRAM_${name} "${program}")
  set_property(GLOBAL PROPERTY VELO_FUZZ_CORPUS_${name} "${F_CORPUS}")
  set_property(GLOBAL PROPERTY VELO_FUZZ_ENV_${name} "${F_ENV}")
endfunction()

# velo_fuzz_tests(): once every target is recorded, a test labelled fuzz for
# each, named as the target: scripts/fuzz-target.sh runs it in
# <build>/fuzz/<name> from its corpus (from nothing without one), with the
# tests' environment (VELO_TEST_ENV: the sanitizer options), its own, and
# the number of targets that share the pass's time. It has no TIMEOUT of its
# own: its time is known when the pass runs, which gives ctest --timeout.
function(velo_fuzz_tests)
  get_property(names GLOBAL PROPERTY VELO_FUZZ_NAMES)
  list(LENGTH names count)
  foreach(name IN LISTS names)
    get_property(program GLOBAL PROPERTY VELO_FUZZ_PROGRAM_${name})
    get_property(corpus GLOBAL PROPERTY VELO_FUZZ_CORPUS_${name})
    get_property(env GLOBAL PROPERTY VELO_FUZZ_ENV_${name})
    add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/fuzz-target.sh ${program}
                                  ${CMAKE_BINARY_DIR}/fuzz/${name} ${corpus})
    set(environment ${VELO_TEST_ENV} ${env} VELO_FUZZ_TARGETS=${count})
    set_tests_properties(${name} PROPERTIES LABELS fuzz ENVIRONMENT "${environment}")
  endforeach()
endfunction()
