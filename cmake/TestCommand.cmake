# What the test command (scripts/run-tests.sh) reads of the tests: how a
# test's verdict is given, how a test program's tests are declared, and the
# fuzz targets as tests of a build with libFuzzer. Kept apart from Velo.cmake so that the test command's own tests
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
get_filename_component(VELO_TEST_VERDICT_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../scripts/test-verdict.sh
                       ABSOLUTE)

# velo_test_program(<target> [ENV VAR=value...] [LABELS ...] [TIMEOUT s] [SERIAL]
#                   [WHOLE_SHARDS n])
# The ctest tests of a test program: each of its tests alone (<Suite.Name>,
# discovered as the program is about to run) and the whole program once
# more, every test in one process in a random order (<name>.whole), labelled
# whole, so that no test may lean on another's state. A long program runs
# whole as WHOLE_SHARDS processes side by side (<name>.whole.<i>of<n>) so
# that no one process holds a run for minutes; they start before the
# others, which fill the time around them. Which tests a shard holds, and
# their order, is drawn afresh in each run from VELO_TEST_SEED (the test
# command prints it; tests/support/isolation.cpp deals the shards), so that
# over runs every test meets every other. Every run goes through
# scripts/test-verdict.sh, so that a program that ends before its tests
# have run to their end fails, and with the environment ENV and
# VELO_TEST_ENV (given to env(1): test discovery keeps only the first entry
# of an ENVIRONMENT property).
function(velo_test_program name)
  cmake_parse_arguments(T "SERIAL" "TIMEOUT;WHOLE_SHARDS" "ENV;LABELS" ${ARGN})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
                        "bash;${VELO_TEST_VERDICT_SCRIPT};env;${VELO_TEST_ENV};${T_ENV}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(props TIMEOUT ${T_TIMEOUT} ${VELO_TEST_VERDICT})
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  # A parameterised test is named by its generator; the parameter's printed
  # value stays out of the test's name.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES PROPERTIES ${props})
  list(APPEND T_LABELS whole)
  if(NOT T_WHOLE_SHARDS OR T_WHOLE_SHARDS LESS 2)
    set(T_WHOLE_SHARDS 1)
  endif()
  foreach(shard RANGE 1 ${T_WHOLE_SHARDS})
    set(whole ${name}.whole)
    if(T_WHOLE_SHARDS GREATER 1)
      set(whole ${name}.whole.${shard}of${T_WHOLE_SHARDS})
    endif()
    add_test(NAME ${whole} COMMAND ${name} --gtest_shuffle)
    set_tests_properties(${whole} PROPERTIES TIMEOUT 900 LABELS "${T_LABELS}"
                         ENVIRONMENT VELO_WHOLE_SHARD=${shard}/${T_WHOLE_SHARDS}
                         ${VELO_TEST_VERDICT})
    if(T_WHOLE_SHARDS GREATER 1)
      set_tests_properties(${whole} PROPERTIES COST 100)
    endif()
    if(T_SERIAL)
      set_tests_properties(${whole} PROPERTIES RUN_SERIAL TRUE)
    endif()
  endforeach()
endfunction()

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
