// Message collectors and the polymorphic status: which kinds are collected
// and which pass on (to the earlier procedure with its own context), capture
// switched off meanwhile, exact restoration, the lost-output notice, and
// assignment while a younger collector lives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "gcl_imsg_collector.h"
#include "gcl_imsg_redirect.h"
#include "support/imsg_redirect_snapshot.h"
#include "gcl_status_base.h"
#include "support/process.h"
#include "support/self_assign.h"
#include "gcl_test_string.h"

namespace {

using Snapshot = velo_test::RedirectSnapshot;
using velo_test::outside_print;

struct TestStatus : GCL_StatusBase {
  void show_messages() override {}
};

class CollectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GCL_ImsgRedirect::enable_redirection();
    initial = Snapshot::take();
  }
  void TearDown() override {
    EXPECT_TRUE(Snapshot::take() == initial);
    EXPECT_FALSE(GCL_ImsgRedirect::m_no_redirect);
  }
  Snapshot initial;
};

TEST_F(CollectorTest, CollectsInformationWarningsAndErrorsNewestFirst) {
  GCL_ImsgCollector c;
  EXPECT_FALSE(c.has_messages());
  outside_print(IMSG_INFO_LOG, "info\n");
  outside_print(IMSG_WARNING, "warn\n");
  EXPECT_TRUE(c.has_message(IMSG_WARNING));
  EXPECT_FALSE(c.has_message(IMSG_ERROR));
  EXPECT_TRUE(c.has_message(IMSG_INFO));
  EXPECT_FALSE(c.has_message(IMSG_INFO_LOG));
  outside_print(IMSG_USAGE, "usage\n");
  EXPECT_TRUE(c.has_message(IMSG_ERROR));
  EXPECT_FALSE(c.has_message(-1));
  EXPECT_FALSE(c.has_message(IMSG_KIND_COUNT));
  GCL_StringList out(4);
  c.messages(out);
  EXPECT_EQ("usage\nwarn\ninfo\n", joined(out));
  c.clear_messages();
  EXPECT_FALSE(c.has_messages());
  EXPECT_FALSE(c.has_message(IMSG_WARNING));
}

TEST_F(CollectorTest, UncollectedKindsReachTheEarlierProcedure) {
  {
    GCL_ImsgCollector c;
    testing::internal::CaptureStderr();
    outside_print(IMSG_TRACE, "trace\n");
    outside_print(IMSG_FATAL, "fatal\n");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("trace\n"));
    EXPECT_NE(std::string::npos, err.find("Error: fatal\n"));
    EXPECT_FALSE(c.has_messages());
  }
  // With a status capturing underneath, the status gets them, through its
  // own context.
  GCL_Status st;
  {
    GCL_ImsgRedirect scope(st);
    GCL_ImsgCollector c;
    outside_print(IMSG_TRACE, "to status\n");
    outside_print(IMSG_STATUS, "also\n");
    outside_print(IMSG_ERROR, "to collector\n");
    GCL_StringList out(4);
    c.messages(out);
    EXPECT_EQ("to collector\n", joined(out));
  }
  EXPECT_EQ("to status\nalso\n", S(st.error_message()));
}

TEST_F(CollectorTest, CaptureIsOffWhileACollectorLives) {
  GCL_Status st;
  {
    GCL_ImsgCollector c;
    EXPECT_TRUE(GCL_ImsgRedirect::m_no_redirect);
    GCL_ImsgRedirect scope(st);
    outside_print(IMSG_ERROR, "collected\n");
    EXPECT_TRUE(c.has_message(IMSG_ERROR));
  }
  EXPECT_EQ(nullptr, st.get_message_stack());
  {
    GCL_ImsgRedirect scope(st);
    outside_print(IMSG_ERROR, "captured\n");
  }
  EXPECT_EQ("captured\n", S(st.error_message()));
  // A collector made while capture is off leaves it off.
  GCL_ImsgRedirect::disable_redirection();
  { GCL_ImsgCollector c; }
  EXPECT_TRUE(GCL_ImsgRedirect::m_no_redirect);
  GCL_ImsgRedirect::enable_redirection();
}

TEST_F(CollectorTest, NestedCollectorsRestoreExactly) {
  GCL_ImsgCollector outer;
  Snapshot after_outer = Snapshot::take();
  EXPECT_EQ(&outer, after_outer.context);
  {
    GCL_ImsgCollector inner;
    outside_print(IMSG_WARNING, "inner\n");
    outside_print(IMSG_TRACE, "passed through inner\n");  // to outer's forwarder, then the terminal
    EXPECT_TRUE(inner.has_messages());
  }
  EXPECT_TRUE(Snapshot::take() == after_outer);
  EXPECT_FALSE(outer.has_messages());
  outside_print(IMSG_WARNING, "outer\n");
  EXPECT_TRUE(outer.has_message(IMSG_WARNING));
}

TEST_F(CollectorTest, StatusBaseForwardsToItsCollector) {
  TestStatus st;
  outside_print(IMSG_INFO, "one\n");
  outside_print(IMSG_ERROR, "two\n");
  st.add_message(GCL_String("three\n"), IMSG_WARNING);
  st.add_message(GCL_String("on the stack\n"));
  EXPECT_TRUE(st.has_messages());
  EXPECT_TRUE(st.has_message(IMSG_WARNING));
  GCL_String text("old");
  st.messages(text);
  EXPECT_EQ("three\ntwo\none\n", S(text));
  EXPECT_EQ("on the stack\n", S(st.error_message()));
  GCL_StringList list(2);
  st.messages(list);
  EXPECT_EQ(3u, list.Length());
  st.clear();
  EXPECT_FALSE(st.has_messages());
  st.messages(text);
  EXPECT_EQ(GCL_StringRep::null_instance(), text.body());
}

TEST_F(CollectorTest, CopiesGetACollectorOfTheirOwn) {
  TestStatus a;
  a.set(1001);
  outside_print(IMSG_ERROR, "a's\n");
  TestStatus copy(a);
  EXPECT_EQ(1001, copy.value());
  EXPECT_FALSE(copy.has_messages());
  outside_print(IMSG_ERROR, "copy's\n");
  EXPECT_TRUE(copy.has_messages());
  GCL_String text;
  a.messages(text);
  EXPECT_EQ("a's\n", S(text));
}

// a made, b made, a = b, b destroyed, then a message: every procedure left
// installed must have a live context (ASan finds the use after free).
TEST_F(CollectorTest, AssignmentWhileAYoungerCollectorLives) {
  TestStatus a;
  outside_print(IMSG_ERROR, "before\n");
  TestStatus* b = new TestStatus;
  b->set(7);
  a = *b;
  EXPECT_EQ(7, a.value());
  EXPECT_FALSE(a.has_messages());  // emptied in place
  outside_print(IMSG_ERROR, "to b\n");
  EXPECT_TRUE(b->has_messages());
  EXPECT_FALSE(a.has_messages());
  delete b;
  outside_print(IMSG_ERROR, "to a\n");
  GCL_String text;
  a.messages(text);
  EXPECT_EQ("to a\n", S(text));
  velo_test::assign_to_itself(a);
  EXPECT_TRUE(a.has_messages());
}

// The setting is read once per process, so each case runs in a fresh run of
// this program, with only the body test enabled.
TEST(CollectorChild, DISABLED_LostOutputBody) {
  { GCL_ImsgCollector quiet; }  // the setting is read here, at the first end
  GCL_ImsgCollector c;
  outside_print(IMSG_ERROR, "older");
  outside_print(IMSG_WARNING, "newer");
}

TEST(CollectorChild, DISABLED_AssignmentBody) {
  TestStatus a, b;
  b.add_message(GCL_String("held"), IMSG_ERROR);
  b = a;
  EXPECT_FALSE(b.has_messages());
  std::fflush(stdout);
  b.clear();
}

velo_test::RunResult run_body(const char* test, const char* value) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  self[n > 0 ? n : 0] = '\0';
  velo_test::RunOptions options;
  if (value) options.set_env.push_back(std::string("IMSG_LOST_OUTPUT=") + value);
  else options.unset_env.push_back("IMSG_LOST_OUTPUT");
  return velo_test::run_program(
      self, {self, std::string("--gtest_filter=CollectorChild.DISABLED_") + test,
             "--gtest_also_run_disabled_tests"},
      options);
}

TEST(CollectorChild, LostOutputNotice) {
  const std::string notice = "Notice: some imsg output may not have been displayed:\n";
  velo_test::RunResult on = run_body("LostOutputBody", "1");
  EXPECT_EQ(0, on.status);
  EXPECT_NE(std::string::npos, on.out.find(notice + "newer\nolder\n")) << on.out;
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    velo_test::RunResult off = run_body("LostOutputBody", value);
    EXPECT_EQ(0, off.status);
    EXPECT_EQ(std::string::npos, off.out.find("Notice")) << off.out;
  }
  // Assignment gives up the held messages the same way.
  velo_test::RunResult assigned = run_body("AssignmentBody", "yes");
  EXPECT_EQ(0, assigned.status);
  EXPECT_NE(std::string::npos, assigned.out.find(notice + "held\n")) << assigned.out;
}

}  // namespace
