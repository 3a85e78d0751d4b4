# Build helpers shared by every directory.

find_package(X11 REQUIRED)
find_library(VELO_XM_LIB Xm REQUIRED)
find_library(VELO_MRM_LIB Mrm REQUIRED)
find_program(VELO_UIL uil)

# Motif must stay a needed library ahead of Xt, or its class records are
# never initialised and no dialog appears. One flag item, so that CMake
# cannot separate the library from its --no-as-needed. The UID reader
# (VELO_MRM_LIB) is linked only by what calls it (libveloui's hierarchy).
set(VELO_MOTIF_LIBS "-Wl,--no-as-needed,${VELO_XM_LIB},--as-needed" ${X11_Xt_LIB} ${X11_X11_LIB})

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

# The version stamp's date is the last commit's (or SOURCE_DATE_EPOCH's), so
# that configuring again leaves the stamp, and everything linking it, alone.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE VELO_COMMIT_TIME OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE VELO_GIT_RESULT ERROR_QUIET)
  if(VELO_GIT_RESULT EQUAL 0 AND VELO_COMMIT_TIME MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${VELO_COMMIT_TIME})
  endif()
endif()
string(TIMESTAMP VELO_BUILD_DATE "%a %b %d %H:%M:%S %Y" UTC)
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
# The sanitizers' symbolizer: llvm-symbolizer behind a front that spares
# its start where a leak check only matches suppressions
# (tests/support/symbolizer_front.cpp).
if(VELO_SANITIZE)
  list(APPEND VELO_TEST_ENV "ASAN_SYMBOLIZER_PATH=${CMAKE_BINARY_DIR}/bin/llvm-symbolizer-front")
endif()
# Locales the system may lack, built once into the build tree for the tests
# and the fuzz targets that run in them; or into another tree's folder,
# which build_locale.sh lets several trees share.
set(VELO_TEST_LOCALE_DIR ${CMAKE_BINARY_DIR}/test-locales CACHE PATH
    "Where the tests build the locales the system may lack")
# One given by hand as a relative path is the build tree's, not each test
# program's folder, where ctest runs it.
get_filename_component(VELO_TEST_LOCALE_DIR "${VELO_TEST_LOCALE_DIR}" ABSOLUTE
                       BASE_DIR "${CMAKE_BINARY_DIR}")
set(VELO_TEST_LOCALE_SCRIPT ${PROJECT_SOURCE_DIR}/tests/support/build_locale.sh)
# How a test's verdict is read (VELO_TEST_VERDICT), and the fuzz targets'
# tests under libFuzzer.
include(${CMAKE_CURRENT_LIST_DIR}/TestCommand.cmake)

# velo_test_code(): what the directories of code that ships nowhere (tests/,
# bench/) compile with: its options (VELO_TEST_CODE_FLAGS) and, where
# VELO_TEST_CODE_COMPILER names one, its C++ compiler in place of the
# build's. The test command's optimised build has clang compile that code
# in well under gcc's time, and gcc the libraries and programs it tests, as
# shipped; the two share the C++ library and its ABI.
macro(velo_test_code)
  add_compile_options(${VELO_TEST_CODE_FLAGS})
  if(VELO_TEST_CODE_COMPILER)
    # A launcher of the build's own (ccache) goes on launching it.
    list(LENGTH CMAKE_CXX_COMPILER_LAUNCHER _velo_launcher_words)
    set(CMAKE_CXX_COMPILER_LAUNCHER bash ${PROJECT_SOURCE_DIR}/cmake/test-code-compiler.sh
                                    ${VELO_TEST_CODE_COMPILER} ${_velo_launcher_words}
                                    ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endmacro()

# velo_own_flags(<lang> <var>): the build's own options for <lang> in its
# configuration, as a list, for code that must keep them after the test
# code's.
function(velo_own_flags lang out)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  separate_arguments(own UNIX_COMMAND "${CMAKE_${lang}_FLAGS} ${CMAKE_${lang}_FLAGS_${config}}")
  set(${out} ${own} PARENT_SCOPE)
endfunction()

# velo_test_code_lines(): the current directory's test code keeps the
# build's debug options (its line tables, in the sanitizer build) after the
# test code's own, where what it tests is compiled in it: templates and
# inline code that ship as source, whose report frames would else have no
# line.
macro(velo_test_code_lines)
  if(VELO_TEST_CODE_FLAGS)
    velo_own_flags(CXX _velo_own)
    list(FILTER _velo_own INCLUDE REGEX "^-g")
    add_compile_options(${_velo_own})
  endif()
endmacro()

# velo_test_code_as_shipped(<target>...): test programs that compile
# templates and inline code shipped as source keep the build's own
# optimisation after the test code's (VELO_TEST_CODE_FLAGS): they test that
# code as its users compile it.
function(velo_test_code_as_shipped)
  if(NOT VELO_TEST_CODE_FLAGS)
    return()
  endif()
  velo_own_flags(CXX own)
  list(FILTER own INCLUDE REGEX "^-O")
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE ${own})
  endforeach()
endfunction()

# velo_alloc_fault(<target>...): test programs that fail allocations on a
# countdown (tests/support/alloc_fault.h) link the global operator new that
# does it, compiled alone: in a batch its malloc and free look paired with
# the new and delete of the code beside them.
function(velo_alloc_fault)
  set(source ${PROJECT_SOURCE_DIR}/tests/support/alloc_fault.cpp)
  set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  foreach(target ${ARGN})
    target_sources(${target} PRIVATE ${source})
  endforeach()
endfunction()

# velo_allocator_check(<target>...): test programs that show, in the
# sanitizer build, that the sanitizer's own allocator is theirs, its
# mismatch checks with it (tests/support/allocator_check.cpp): those beside
# a failure sweep, whose failing allocator lives in a program of its own.
function(velo_allocator_check)
  set(source ${PROJECT_SOURCE_DIR}/tests/support/allocator_check.cpp)
  foreach(target ${ARGN})
    target_sources(${target} PRIVATE ${source})
    target_link_libraries(${target} PRIVATE velo_testsupport)
  endforeach()
endfunction()

# velo_code_under_test(<source>...): of a test program's or a fuzz target's
# sources, those of a library or program (outside tests/ and bench/),
# compiled in for its internal units, keep the build's own options after
# the test code's (VELO_TEST_CODE_FLAGS): they are code under test, and a
# report's frames in them keep their lines.
function(velo_code_under_test)
  if(NOT VELO_TEST_CODE_FLAGS)
    return()
  endif()
  velo_own_flags(CXX own_CXX)
  velo_own_flags(C own_C)
  foreach(source ${ARGN})
    get_filename_component(path "${source}" ABSOLUTE)
    string(FIND "${path}" "${PROJECT_SOURCE_DIR}/tests/" in_tests)
    string(FIND "${path}" "${PROJECT_SOURCE_DIR}/bench/" in_bench)
    if(in_tests EQUAL 0 OR in_bench EQUAL 0)
      continue()
    endif()
    set(lang CXX)
    if(path MATCHES "\\.c$")
      set(lang C)
    endif()
    # Nor does it take the test code's precompiled header, built with
    # other options.
    set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${own_${lang}}"
                                SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
endfunction()

# velo_test_code_clang(<var>): the C++ compiler of the current directory's
# test code where it is clang, else nothing. The test programs compiled by
# one clang share its precompiled gtest header (velo_test_main's); gcc's
# costs more than it saves.
function(velo_test_code_clang out)
  set(compiler ${CMAKE_CXX_COMPILER})
  set(id ${CMAKE_CXX_COMPILER_ID})
  if(VELO_TEST_CODE_COMPILER)
    set(compiler ${VELO_TEST_CODE_COMPILER})
    execute_process(COMMAND ${compiler} --version OUTPUT_VARIABLE version ERROR_QUIET
                    RESULT_VARIABLE status)
    # Said here rather than by the first compile of the test code.
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "VELO_TEST_CODE_COMPILER ${compiler} does not run: ${status}")
    endif()
    set(id)
    if(version MATCHES "clang version")
      set(id Clang)
    endif()
  endif()
  if(NOT id STREQUAL "Clang")
    set(compiler)
  endif()
  set(${out} ${compiler} PARENT_SCOPE)
endfunction()

# velo_batch(<target> <size>): compiles the target's sources in groups of
# <size> rather than each alone (a size of 0 or none: each alone).
function(velo_batch target size)
  if(size GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
  endif()
endfunction()

# velo_gtest(<name> SOURCES ... LIBS ... [ENV ...] [LABELS ...] [TIMEOUT s] [SERIAL]
#            [WHOLE_SHARDS n])
function(velo_gtest name)
  cmake_parse_arguments(T "SERIAL" "TIMEOUT;WHOLE_SHARDS" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  set(serial)
  if(T_SERIAL)
    set(serial SERIAL)
  endif()
  add_executable(${name} ${T_SOURCES})
  velo_code_under_test(${T_SOURCES})
  # Exported, so that a library's names found at run time (dlsym) are found
  # in a program that links the library's internal form.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  # A test program starts once per test: as a position-dependent program it
  # has none of its (sanitizer-built: hundreds of thousands of) relative
  # relocations to apply, nor the pages they dirty. It ships nowhere.
  target_compile_options(${name} PRIVATE -fno-pie)
  target_link_options(${name} PRIVATE -no-pie)
  # velo_test_main: main() with the checks that keep tests independent.
  target_link_libraries(${name} PRIVATE ${T_LIBS} velo_test_main GTest::gtest)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # clang spends much of a test source's compile time on gtest's header:
  # parsed once for every program instead (velo_test_main's, built by the
  # same compiler with the same options).
  velo_test_code_clang(compiler)
  get_property(pch_compiler GLOBAL PROPERTY VELO_TEST_PCH_COMPILER)
  if(compiler AND compiler STREQUAL pch_compiler)
    target_precompile_headers(${name} REUSE_FROM velo_test_main)
    # A C source (a C caller of a C interface) takes no C++ header, nor
    # does the batch it would be compiled in.
    foreach(source ${T_SOURCES})
      if(source MATCHES "\\.c$")
        set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON
                                    SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  velo_batch(${name} "${VELO_TEST_UNITY}")
  if(VELO_TEST_UNITY GREATER 0)
    # A call that, in a batch, finds another source's file-local function
    # (a better overload) compiles silently, and tests other code than the
    # source alone: the source's own function is then left unused.
    target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Werror=unused-function>)
    # gcc takes a batched source for a header and warns of every fixture
    # kept in an anonymous namespace, which each source alone never meets.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT VELO_TEST_CODE_COMPILER)
      target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
  endif()
  velo_test_program(${name} ENV ${T_ENV} LABELS ${T_LABELS} TIMEOUT ${T_TIMEOUT}
                    WHOLE_SHARDS ${T_WHOLE_SHARDS} ${serial})
endfunction()

# velo_fuzz_target(<name> SOURCES ... LIBS ... [CORPUS dir] [ENV VAR=value...])
# Without a fuzzing engine the target is a plain program that replays its
# seed corpus and a bounded run of generated inputs; ctest runs it that way.
# With VELO_FUZZ_ENGINE it links libFuzzer (built with the rest, and with
# the target velo_fuzz alone) and becomes a ctest test that fuzzes from its
# corpus for its share of the fuzz pass's time (cmake/TestCommand.cmake).
# Both tests are labelled fuzz.
if(VELO_FUZZ_ENGINE AND NOT TARGET velo_fuzz)
  add_custom_target(velo_fuzz)
endif()
function(velo_fuzz_target name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  velo_code_under_test(${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(VELO_FUZZ_ENGINE)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(velo_fuzz ${name})
    velo_fuzz_register(${name} $<TARGET_FILE:${name}> CORPUS ${F_CORPUS} ENV ${F_ENV})
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_driver.cpp)
    set(args)
    if(F_CORPUS)
      set(args ${F_CORPUS})
    endif()
    add_test(NAME ${name} COMMAND ${name} -runs=20000 -seed=1 ${args})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${VELO_TEST_ENV}" LABELS fuzz TIMEOUT 300)
    if(F_ENV)
      set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${F_ENV})
    endif()
  endif()
endfunction()

# velo_benchmark(<name> SOURCES ... LIBS ...)
function(velo_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# velo_add_library(<target> SOURCES <file>... [PUBLIC_LIBS <lib>...]
#                  [PRIVATE_LIBS <lib>...] [INTERFACE_LIBS <lib>...]
#                  [STAMP <deliverable>] [DESCRIPTION <text>]
#                  [EXPORT_MACRO <name>] [INCLUDE_DIRS <dir>...] [C_HEADERS])
# One shape for every shared library <target> = velo<name> (veloui, velogcl):
# - public headers in <dir>/include/ (or the INCLUDE_DIRS folders, for a
#   library that keeps them by subsystem), installed flat under include/velo/;
#   private headers beside the sources (the source folder is a private
#   include dir);
# - symbols hidden by default; <dir>/include/ headers mark the public names
#   with the macro VELO_<NAME>_EXPORT (or EXPORT_MACRO's name, where a
#   library's headers already use one) from the generated <target>_export.h;
# - VERSION and SOVERSION from the project version, the alias velo::<name>,
#   install rules in the veloTargets export set, and lib<target>.pc;
# - INTERFACE_LIBS: libraries the library calls at run time without naming
#   them as needed (the loading program has them in its global scope): its
#   users link them, through the target and the .pc file's Requires, so that
#   a program that links this package alone links and runs;
# - C_HEADERS: the public headers are C, so neither the target nor the .pc
#   asks its consumers for a C++ standard (a C program can use it); the
#   others carry C++17, which their headers need;
# - STAMP adds the version stamp (velo_version_stamp);
# - <target>_objects is the OBJECT library holding the compiled sources: add
#   generated sources or compile options to it. <target>_internal (static,
#   built on demand) is for tests that reach private headers and hidden
#   names: a test program links either every library it uses through its
#   _internal form or none, so that it holds one copy of each module.
# Example, for a library whose sources sit in subfolders by concern:
#   file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
#   velo_add_library(veloui SOURCES ${sources} PUBLIC_LIBS veloplatform
#                    STAMP libveloui DESCRIPTION "velo X tool support")
# and in its public headers: #include "veloui_export.h", then
# VELO_UI_EXPORT const char *CoopStrError(unsigned status);
# With EXPORT_MACRO VELORPO_API the generated velorpo_export.h defines
# VELORPO_API instead: class VELORPO_API RPO_VobTag { ... };
include(GenerateExportHeader)
function(velo_add_library target)
  cmake_parse_arguments(L "C_HEADERS" "STAMP;DESCRIPTION;EXPORT_MACRO"
                        "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;INTERFACE_LIBS;INCLUDE_DIRS" ${ARGN})
  string(REGEX REPLACE "^velo" "" name ${target})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/include)
  set(public ${dir}/include)
  if(L_INCLUDE_DIRS)
    set(public ${L_INCLUDE_DIRS})
  endif()

  add_library(${target}_objects OBJECT ${L_SOURCES})
  set_target_properties(${target}_objects PROPERTIES
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  velo_batch(${target}_objects "${VELO_LIB_UNITY}")
  target_include_directories(${target}_objects PUBLIC ${public} ${gen} PRIVATE ${dir})
  target_link_libraries(${target}_objects PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  if(L_STAMP)
    velo_version_stamp(${target}_objects ${L_STAMP})
  endif()

  add_library(${target} SHARED $<TARGET_OBJECTS:${target}_objects>)
  add_library(velo::${name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name}
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${public}>"
                             $<BUILD_INTERFACE:${gen}> $<INSTALL_INTERFACE:include/velo>)
  target_link_libraries(${target} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS}
                        INTERFACE ${L_INTERFACE_LIBS})
  # C++ headers need C++17 (KT_TScopeExit's deduced arguments, for one): a
  # consumer that sets no standard gets it from the target.
  set(language)
  if(L_C_HEADERS)
    set(language C)
    set_property(GLOBAL APPEND PROPERTY VELO_C_LIBRARIES velo::${name})
  else()
    target_compile_features(${target} INTERFACE cxx_std_17)
  endif()

  set(macro)
  if(L_EXPORT_MACRO)
    set(macro EXPORT_MACRO_NAME ${L_EXPORT_MACRO})
  endif()
  generate_export_header(${target} BASE_NAME velo_${name} ${macro}
                         EXPORT_FILE_NAME ${gen}/${target}_export.h)

  add_library(${target}_internal STATIC EXCLUDE_FROM_ALL $<TARGET_OBJECTS:${target}_objects>)
  target_include_directories(${target}_internal PUBLIC ${public} ${gen} ${dir}
                             ${CMAKE_CURRENT_BINARY_DIR})
  set(internal_libs)
  foreach(lib ${L_PUBLIC_LIBS} ${L_PRIVATE_LIBS})
    if(TARGET ${lib}_internal)
      set(lib ${lib}_internal)
    endif()
    list(APPEND internal_libs ${lib})
  endforeach()
  # Velo libraries all, and perhaps made further on: named as such.
  list(TRANSFORM L_INTERFACE_LIBS APPEND _internal OUTPUT_VARIABLE interface_internal)
  list(APPEND internal_libs ${interface_internal})
  target_link_libraries(${target}_internal PUBLIC ${internal_libs})

  install(TARGETS ${target} EXPORT veloTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velo)
  list(TRANSFORM public APPEND /)
  install(DIRECTORY ${public} ${gen}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velo
          FILES_MATCHING PATTERN "*.h" PATTERN "*.def" PATTERN "*_test_hooks.h" EXCLUDE)

  # pkg-config: the velo libraries of its public interface, and those its
  # users link for it.
  set(requires)
  foreach(lib ${L_PUBLIC_LIBS} ${L_INTERFACE_LIBS})
    if(lib MATCHES "^velo[a-z]+$")
      list(APPEND requires lib${lib})
    endif()
  endforeach()
  velo_pkg_config(lib${target} "${L_DESCRIPTION}" LIB ${target} REQUIRES ${requires} ${language})
endfunction()

# velo_pkg_config(<name> <description> [LIB <library>] [INCLUDE_SUBDIR <dir>]
#                 [REQUIRES <package>...] [COMPONENT <component>] [C])
# Writes and installs <name>.pc: the velo packages it needs, by name (the
# system libraries come in through the shared libraries themselves), and
# -std=c++17, which C++ headers need whatever the compiler's default; with C
# (headers a C program includes) no standard, which would stop a C compiler.
function(velo_pkg_config name description)
  cmake_parse_arguments(P "C" "LIB;INCLUDE_SUBDIR;COMPONENT" "REQUIRES" ${ARGN})
  set(VELO_PC_NAME ${name})
  set(VELO_PC_DESCRIPTION "${description}")
  set(VELO_PC_LIBS)
  if(P_LIB)
    set(VELO_PC_LIBS "-L\${libdir} -l${P_LIB}")
  endif()
  set(VELO_PC_INCLUDE_SUBDIR)
  if(P_INCLUDE_SUBDIR)
    set(VELO_PC_INCLUDE_SUBDIR /${P_INCLUDE_SUBDIR})
  endif()
  list(JOIN P_REQUIRES ", " VELO_PC_REQUIRES)
  set(VELO_PC_STANDARD " -std=c++17")
  if(P_C)
    set(VELO_PC_STANDARD)
  endif()
  file(RELATIVE_PATH VELO_PC_PREFIX /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
  string(REGEX REPLACE "/$" "" VELO_PC_PREFIX ${VELO_PC_PREFIX})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/velo.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc @ONLY)
  set(component)
  if(P_COMPONENT)
    set(component COMPONENT ${P_COMPONENT})
  endif()
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig ${component})
endfunction()
