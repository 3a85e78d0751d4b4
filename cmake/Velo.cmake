# Build helpers shared by every directory.

find_package(X11 REQUIRED)
find_library(VELO_XM_LIB Xm REQUIRED)
find_library(VELO_MRM_LIB Mrm REQUIRED)
find_program(VELO_UIL uil)

# Motif must stay a needed library ahead of Xt, or its class records are
# never initialised and no dialog appears. One flag item, so that CMake
# cannot separate the libraries from their --no-as-needed.
set(VELO_MOTIF_LIBS "-Wl,--no-as-needed,${VELO_MRM_LIB},${VELO_XM_LIB},--as-needed"
    ${X11_Xt_LIB} ${X11_X11_LIB})

# velo_link_needed(<target> <scope> <lib-target>...): links the library
# targets and keeps each a NEEDED entry even when nothing calls it directly
# (the X libraries reach each other at run time).
function(velo_link_needed target scope)
  set(files)
  foreach(lib ${ARGN})
    list(APPEND files "$<TARGET_FILE:${lib}>")
  endforeach()
  list(JOIN files "," joined)
  target_link_libraries(${target} ${scope} ${ARGN} "-Wl,--no-as-needed,${joined},--as-needed")
endfunction()

string(TIMESTAMP VELO_BUILD_DATE "%a %b %d %H:%M:%S %Y")
set(VELO_VERSION "${PROJECT_VERSION}")

# velo_version_stamp(<target> <deliverable-name>)
# Adds <name>_copyright_array, <name>_sprintf_verid and <name>_print_verid.
function(velo_version_stamp target name)
  set(VELO_STAMP_NAME ${name})
  # The notice box is 73 columns wide; pad the name line to fit.
  set(line "|  ${name}")
  string(LENGTH "${line}" len)
  while(len LESS 72)
    string(APPEND line " ")
    math(EXPR len "${len} + 1")
  endwhile()
  set(VELO_STAMP_NAME_LINE "${line}|")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}_version_stamp.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_stamp.cpp.in ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()

# Environment every test runs with: leaks in the X and Motif libraries
# themselves are not ours to fix.
set(VELO_TEST_ENV
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# velo_gtest(<name> SOURCES ... LIBS ... [ENV ...] [LABELS ...] [TIMEOUT s] [SERIAL])
function(velo_gtest name)
  cmake_parse_arguments(T "SERIAL" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # The environment reaches discovery and every test through env(1): test
  # discovery keeps only the first entry of an ENVIRONMENT property.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
                        "env;${VELO_TEST_ENV};${T_ENV}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(props TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()

# velo_fuzz_target(<name> SOURCES ... LIBS ... [CORPUS dir])
# Without a fuzzing engine the target is a plain program that replays its
# seed corpus and a bounded run of generated inputs; ctest runs it that way.
# With VELO_FUZZ_ENGINE it links libFuzzer, builds with the target velo_fuzz,
# and is listed with its corpus in <build>/fuzz_targets.txt for
# scripts/run-fuzz.sh.
if(VELO_FUZZ_ENGINE AND NOT TARGET velo_fuzz)
  add_custom_target(velo_fuzz)
endif()
function(velo_fuzz_target name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(VELO_FUZZ_ENGINE)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    add_dependencies(velo_fuzz ${name})
    set_property(GLOBAL APPEND PROPERTY VELO_FUZZ_LIST "$<TARGET_FILE:${name}> ${F_CORPUS}")
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_driver.cpp)
    set(args)
    if(F_CORPUS)
      set(args ${F_CORPUS})
    endif()
    add_test(NAME ${name} COMMAND ${name} -runs=20000 -seed=1 ${args})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${VELO_TEST_ENV}" LABELS fuzz TIMEOUT 300)
  endif()
endfunction()

# Writes <build>/fuzz_targets.txt: one line per fuzz target, its program and
# its corpus directory. Called once every target is known.
function(velo_fuzz_list)
  if(VELO_FUZZ_ENGINE)
    get_property(lines GLOBAL PROPERTY VELO_FUZZ_LIST)
    list(JOIN lines "\n" content)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz_targets.txt CONTENT "${content}\n")
  endif()
endfunction()

# velo_benchmark(<name> SOURCES ... LIBS ...)
function(velo_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
