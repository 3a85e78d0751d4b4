# ctest runs this in place of CMake's GoogleTestAddTests.cmake to discover
# the tests of a test program (velo_gtest's gtest_discover_tests, PRE_TEST):
# the same discovery, with the skip pattern it gives each test taken out
# again, so that a test's verdict is its exit status alone
# (cmake/TestCommand.cmake). With the pattern, ctest takes a failing test
# whose output holds "[  SKIPPED ]" (a child's, a sub-case's) for a skip,
# and setting the property again only adds a pattern.
include(GoogleTestAddTests)

# Overridden, the module's function is still there as
# _gtest_discover_tests_impl.
function(gtest_discover_tests_impl)
  _gtest_discover_tests_impl(${ARGV})
  cmake_parse_arguments(PARSE_ARGV 0 velo "" "CTEST_FILE" "")
  file(READ "${velo_CTEST_FILE}" tests)
  string(REPLACE [=[ SKIP_REGULAR_EXPRESSION [==[\[  SKIPPED \]]==]]=] "" tests "${tests}")
  file(WRITE "${velo_CTEST_FILE}" "${tests}")
endfunction()
