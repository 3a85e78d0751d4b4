// Debug levels, call tracing and assertions: the level grammar (with long
// digit runs that must not overflow), trace lines written to the debug file
// with nesting and call numbers, the file's creation mode, a debug file that
// cannot be opened, and assertions logging and aborting or continuing as the
// environment says (each in a process of its own, since the settings are
// read at load).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <sstream>
#include <string>

#include "gcl_assert.h"
#include "gcl_debug.h"
#include "gcl_status.h"
#include "support/process.h"
#include "support/tempdir.h"
#include "sim_test.h"

namespace {

using velo_test::RunOptions;
using velo_test::RunResult;

// Runs the probe program with a known environment: each of the four variables that set_env does
// not name goes on the unset list, so values set where the tests are started cannot change a
// result.
RunResult probe(const std::vector<std::string>& args, const std::vector<std::string>& set_env,
                const std::vector<std::string>& unset_env = {}) {
  RunOptions options;
  options.set_env = set_env;
  options.unset_env = unset_env;
  for (const char* name : {"VELO_GCL_DEBUG", "VELO_GCL_DEBUG_FILE", "GCL_ASSERT_DONT_LOG",
                           "GCL_ASSERT_CONTINUE"}) {
    bool set = false;
    // The name is compared together with its "=", so "VELO_GCL_DEBUG_FILE=x" does not count as
    // setting VELO_GCL_DEBUG. "GCL_ASSERT_CONTINUE=" does count as set, which lets a case pass an
    // empty value to the probe.
    for (const auto& e : set_env) set = set || e.rfind(std::string(name) + "=", 0) == 0;
    if (!set) options.unset_env.push_back(name);
  }
  return velo_test::run_program(GCL_DEBUG_PROBE, args, options);
}

TEST(DebugLevelsTest, Grammar) {
  struct {
    const char* text;
    std::vector<std::pair<int, int>> levels;  // (subject, level); all others 0
  } cases[] = {
      {"3", {{3, 1}}},
      {"10-12.4", {{10, 4}, {11, 4}, {12, 4}}},
      {"5,7.2", {{5, 1}, {7, 2}}},
      {"900", {{711, 1}}},
      {"", {{0, 1}}},
      {"3,", {{3, 1}, {0, 1}}},
      {"8-3", {}},
      {"709-9999.3", {{709, 3}, {710, 3}, {711, 3}}},
      // Digit runs far beyond 32 bits saturate instead of overflowing.
      {"99999999999999999999.2", {{711, 2}}},
      {"4.99999999999999999999", {{4, 2147483647}}},
      {"2-.5", {}},  // "2-" reads M as 0
      {"6 9", {{6, 1}, {9, 1}}},
  };
  for (const auto& c : cases) {
    // A new object for each case keeps the levels of one case out of the next.
    GCL_Debug debug(nullptr);
    debug.set_levels(c.text);
    // Zero-filled, so a case lists only the subjects it raises, and "8-3" with no list expects 0
    // for the whole table. The subjects listed must be below kSubjects; numbers past the table are
    // expected at its last entry, as 900 is at 711.
    int expected[GCL_Debug::kSubjects] = {};
    for (const auto& l : c.levels) expected[l.first] = l.second;
    for (int s = 0; s < GCL_Debug::kSubjects; ++s)
      if (debug.level(s) != expected[s]) {
        // Only the first wrong subject is reported, since one misread range could otherwise give
        // hundreds of failures.
        ADD_FAILURE() << "\"" << c.text << "\": subject " << s << " has " << debug.level(s);
        break;
      }
  }
}

// The range gives level 5 to the whole table, so the zeros for 712 and -1 come from the bounds and
// not from an entry left unset.
TEST(DebugLevelsTest, SubjectsOutsideTheTableReadAsZero) {
  GCL_Debug debug("0-711.5");
  EXPECT_EQ(5, debug.level(711));
  EXPECT_EQ(0, debug.level(712));
  EXPECT_EQ(0, debug.level(-1));
}

TEST(DebugTraceTest, NestedCallsWrittenToTheDebugFile) {
  velo_test::TempDir dir;
  // The file already holds text, and the exact comparison below fails if the trace is appended to
  // it instead of replacing it.
  std::string file = dir.write("debug.out", "old contents that must go\n");
  ASSERT_EQ(0, chmod(file.c_str(), 0644));
  RunResult r = probe({"trace"}, {"VELO_GCL_DEBUG=7.2", "VELO_GCL_DEBUG_FILE=" + file});
  ASSERT_EQ(0, r.status) << r.err;
  // The count of 4 includes the calls on subject 8 and at level 3, which print nothing at level
  // 7.2. The depth is 0 again because the traced objects have all gone out of scope.
  EXPECT_EQ("calls 4 depth 0\n", r.out);
  // The probe declares the inner call after the outer one in the same block, so the inner one is
  // destroyed first and its closing line comes first.
  EXPECT_EQ(
      "....DEBUG: >>[   1] A::outer\n"
      "....DEBUG:   >>[   2] C::f\n"
      "....DEBUG:            C::f, x=5\n"
      "....DEBUG:   <<[   2] C::f\n"
      "....DEBUG: <<[   1] A::outer\n",
      velo_test::TempDir::read(file));
  EXPECT_EQ(std::string::npos, r.err.find("DEBUG")) << "the file takes the output";
}

TEST(DebugTraceTest, NewDebugFileIsPrivate) {
  velo_test::TempDir dir;
  std::string file = dir.file("new.out");
  RunResult r = probe({"trace"}, {"VELO_GCL_DEBUG=7", "VELO_GCL_DEBUG_FILE=" + file});
  ASSERT_EQ(0, r.status) << r.err;
  struct stat sb;
  ASSERT_EQ(0, stat(file.c_str(), &sb));
  // The nine permission bits are compared whole. With the common umask 022, a file created with
  // 0666 would have 0644 and fail here, while 0600 is left as it is.
  EXPECT_EQ(0600u, sb.st_mode & 0777u);
  EXPECT_NE(std::string::npos, velo_test::TempDir::read(file).find(">>[   1] A::outer"));
}

TEST(DebugTraceTest, WithoutSettingsNoCallIsTracedButCallsAreCounted) {
  RunResult r = probe({"trace"}, {});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("calls 4 depth 0\n", r.out);
  // Only the explicit output line, which is written whatever the level.
  EXPECT_EQ("....DEBUG:          C::f, x=5\n", r.err);
}

TEST(DebugTraceTest, StandardErrorWithoutAFile) {
  RunResult r = probe({"trace"}, {"VELO_GCL_DEBUG=7.1"});
  ASSERT_EQ(0, r.status) << r.err;
  // The inner call is below its level: no lines of its own, but its output
  // line is written whatever the level.
  EXPECT_EQ(
      "....DEBUG: >>[   1] A::outer\n"
      "....DEBUG:          C::f, x=5\n"
      "....DEBUG: <<[   1] A::outer\n",
      r.err);
}

// The calls are still counted and the probe ends normally, but the trace must not turn to standard
// error instead.
TEST(DebugTraceTest, UnopenableFileLosesTheOutputQuietly) {
  RunResult r = probe({"trace"}, {"VELO_GCL_DEBUG=7.2", "VELO_GCL_DEBUG_FILE=/nonexistent-dir/x/debug"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("calls 4 depth 0\n", r.out);
  EXPECT_EQ(std::string::npos, r.err.find("DEBUG"));
}

TEST(DebugTraceTest, LevelsFromTheEnvironment) {
  RunResult r = probe({"levels", "3", "10", "11", "12", "13", "711"}, {"VELO_GCL_DEBUG=10-12.4,900"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("3=0\n10=4\n11=4\n12=4\n13=0\n711=1\n", r.out);
}

TEST(AssertTest, EnvironmentDecidesLoggingAndAborting) {
  // The file name and line are the arguments the probe passes to gcl_assert, not a place in its
  // source.
  const std::string logged = "Internal error (gcl, probe_file.cpp:42): Assertion failure.\n";
  struct {
    std::vector<std::string> env;
    bool aborts, logs;
  } cases[] = {
      {{}, true, true},
      {{"GCL_ASSERT_CONTINUE=1"}, false, true},
      {{"GCL_ASSERT_CONTINUE=1", "GCL_ASSERT_DONT_LOG=1"}, false, false},
      {{"GCL_ASSERT_DONT_LOG=yes"}, true, false},
      // Set but empty counts as unset.
      {{"GCL_ASSERT_CONTINUE=", "GCL_ASSERT_DONT_LOG="}, true, true},
  };
  for (const auto& c : cases) {
    RunResult r = probe({"assert"}, c.env);
    std::string what = c.env.empty() ? "(none)" : c.env[0];
    if (c.aborts) {
      // The abort comes before the probe's printf, so its standard output stays empty.
      EXPECT_EQ(SIGABRT, r.signal) << what;
      EXPECT_EQ("", r.out) << what;
    } else {
      EXPECT_EQ(0, r.status) << what;
      EXPECT_EQ("returned 0\n", r.out) << what;
    }
    // Checked for aborting cases too, so the message must be written out before the process ends.
    EXPECT_EQ(c.logs, r.err.find(logged) != std::string::npos) << what << ": " << r.err;
  }
}

// The log of internal errors outlasts a single test, so it is emptied on both sides of each one;
// the exact counts below depend on that.
class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override { sim_test::clear_internal_errors(); }
  void TearDown() override { sim_test::clear_internal_errors(); }
  static std::string last() {
    const auto& log = sim_test::internal_errors();
    // With nothing logged this gives "", so a search in it fails as a normal expectation instead
    // of calling back() on an empty log.
    return log.empty() ? "" : log.back().logged;
  }
};

TEST_F(CheckTest, ChecksLogUnexpectedError) {
  EXPECT_TRUE(GCL_Assert::gcl_check(true, "f.cpp", 1));
  EXPECT_TRUE(sim_test::internal_errors().empty());
  EXPECT_FALSE(GCL_Assert::gcl_check(false, "f.cpp", 2));
  ASSERT_EQ(1u, sim_test::internal_errors().size());
  EXPECT_NE(std::string::npos, last().find("(gcl, f.cpp:2): Unexpected error.\n"));
  EXPECT_TRUE(GCL_Assert::gcl_assert(true, "f.cpp", 3));
  EXPECT_EQ(1u, sim_test::internal_errors().size());
}

TEST_F(CheckTest, StatusFormsSet1001AndLeaveTheLogOutOfTheStatus) {
  GCL_Status st;
  EXPECT_TRUE(GCL_Assert::gcl_check(st, true, "f.cpp", 4));
  EXPECT_EQ(0, st.value());
  EXPECT_FALSE(GCL_Assert::gcl_check(st, false, "f.cpp", 5));
  EXPECT_EQ(GCL_STATUS_FAILURE, st.value());
  EXPECT_NE(std::string::npos, last().find("(gcl, f.cpp:5): Unexpected error.\n"));
  // A second status is needed because st already holds the failure value and could not show that
  // this call sets it.
  GCL_Status st2;
  GCL_Assert::gcl_not_yet_implemented(st2, "f.cpp", 6);
  EXPECT_EQ(GCL_STATUS_FAILURE, st2.value());
  EXPECT_NE(std::string::npos, last().find("(gcl, f.cpp:6): Not yet implemented.\n"));
  EXPECT_EQ(0u, st.error_message().length());
  EXPECT_EQ(0u, st2.error_message().length());
  GCL_Assert::gcl_not_yet_implemented("g.cpp", 7);
  EXPECT_NE(std::string::npos, last().find("(gcl, g.cpp:7): Not yet implemented.\n"));
}

}  // namespace
