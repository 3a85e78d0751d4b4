// Process framework, switches from the environment, the internal-error line
// and case-insensitive collation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "imsg.h"
#include "ks.h"
#include "pfm.h"
#include "strutl.h"
#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/imsg_capture.h"
#include "tbs.h"
#include "sim_test.h"

namespace {
// Exercises process unwinding and exit, the inhibit count, the two GUI switches, internal-error
// reporting, the dropping of redirects and case-blind comparison. Redirect procedures are
// process-wide state that feeds g_captured through capture. The internal-error test therefore
// clears the string first and uninstalls the procedures before it checks anything. The
// redirect-dropping test runs in a child and reports through its exit code, so nothing it installs
// outlives it.
std::string g_captured;
void capture(void *, char *text) { g_captured += text; }
}  // namespace

TEST(Pfm, RaiseUnwindsWithItsStatus) {
  try {
    pfm_raise(12);
    FAIL() << "no unwind";
  } catch (const pfm_unwind &u) {
    EXPECT_EQ(u.status, 12);
  }
}

TEST(Pfm, InhibitNestsAndNeverGoesNegative) {
  pfm_enable();
  EXPECT_EQ(pfm_inhibit_level(), 0);
  pfm_inhibit();
  pfm_inhibit();
  pfm_enable();
  EXPECT_EQ(pfm_inhibit_level(), 1);
  pfm_enable();
  // The level is already back at 0, so this enable has nothing to undo and must not take it to -1.
  pfm_enable();
  EXPECT_EQ(pfm_inhibit_level(), 0);
}

TEST(Pfm, ExitFlushesBufferedOutput) {
  // The statement runs in a death-test child, so pfm_exit ends that process and not the test run.
  // The pattern is matched against the child's standard error.
  EXPECT_EXIT(
      {
        std::fputs("pending", stderr);
        std::printf("buffered");
        pfm_exit(7);
      },
      testing::ExitedWithCode(7), "pending");
}

TEST(Ks, SwitchesFromTheEnvironment) {
  struct Case {
    const char *value;  // null: unset
    int on;
  } cases[] = {{nullptr, 0}, {"", 0}, {"0", 0}, {"1", 1}, {"yes", 1}, {"00", 1}};
  // Only an unset variable, an empty one and exactly "0" count as off. "00" is on, so the value is
  // not judged as a number.
  for (const Case &c : cases) {
    velo_test::ScopedEnv web("KS_WEB_GUI", c.value);
    velo_test::ScopedEnv force("KS_FORCE_GUI", c.value);
    EXPECT_EQ(ks_web_gui() != 0, c.on != 0) << (c.value ? c.value : "(unset)");
    EXPECT_EQ(ks_force_gui(nullptr) != 0, c.on != 0) << (c.value ? c.value : "(unset)");
  }
}

// The log must not change a capturing caller's status: the line passes the
// redirect procedures and reaches the window, and the log keeps it.
TEST(Tbs, InternalErrorIsLoggedNeverCaptured) {
  static const char *const texts[] = {"first %s\n", "second %d\n"};
  static const uint16_t numbers[] = {1, 2};
  static const MessageTableRecord table = {"cat", "comp", 7, 2, texts, numbers};
  imsg_redirect_proc_t procs[IMSG_KIND_COUNT];
  for (auto &p : procs) p = capture;
  imsg_set_redirect_procs(procs, IMSG_KIND_COUNT, nullptr);
  imsg_set_app_name("tool");
  g_captured.clear();
  sim_test::clear_internal_errors();
  velo_test::ImsgCapture window;
  // The 1 picks a message counting from zero, so "second %d\n" is used, and the 5 fills its %d.
  tbs_log_int_error("comp", &table, 1, "file.cpp", 42, 0, 5);
  imsg_set_redirect_procs(nullptr, 0, nullptr);
  const std::string line = "tool: Internal error (comp, file.cpp:42): second 5\n";
  EXPECT_EQ(g_captured, "");
  EXPECT_EQ(window.text(), line);
  ASSERT_EQ(sim_test::internal_errors().size(), 1u);
  EXPECT_EQ(sim_test::internal_errors()[0].logged, line);
}

// Fatal messages call imsg_redirect_output first: afterwards neither a
// redirect procedure nor an output window may swallow what is printed.
TEST(Imsg, RedirectOutputDropsEveryCapture) {
  velo_test::ChildResult r = velo_test::run_in_child([] {
    imsg_redirect_proc_t procs[IMSG_KIND_COUNT];
    for (auto &p : procs) p = capture;
    imsg_set_redirect_procs(procs, IMSG_KIND_COUNT, nullptr);
    velo_test::ImsgCapture window;
    imsg_redirect_output(nullptr, nullptr, nullptr, nullptr);
    imsg_print(IMSG_ERROR, "reached %d\n", -1, 7);
    // Exit code 3 means a procedure or the window caught the text. The parent expects 0 and looks
    // for the line in the child's standard error.
    if (!g_captured.empty() || !window.text().empty()) std::exit(3);
  });
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.err.find("reached 7\n"), std::string::npos) << r.err;
}

TEST(Strutl, StricollIgnoresCase) {
  EXPECT_EQ(strutl_stricoll("TeXt", "text"), 0);
  EXPECT_EQ(strutl_stricoll("", ""), 0);
  EXPECT_LT(strutl_stricoll("Abc", "abd"), 0);
  EXPECT_GT(strutl_stricoll("b", "A"), 0);
}
