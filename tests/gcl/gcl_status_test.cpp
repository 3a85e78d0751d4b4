// Status values and message capture: which operations keep or drop the
// messages, nested and stacked capture scopes restoring the message layer
// exactly, a status dying while it captures, and GCL_STATUS_IMSG_COPY.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gcl_imsg_redirect.h"
#include "support/imsg_redirect_snapshot.h"
#include "gcl_status.h"
#include "support/child_process.h"
#include "support/self_assign.h"
#include "gcl_test_string.h"

namespace {

using Snapshot = velo_test::RedirectSnapshot;
using velo_test::outside_print;

// Compares the message layer before and after every test. The test body's local statuses and
// scopes are destroyed before TearDown, so whatever they restore as they die is included in the
// comparison.
class StatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The switch is shared by the whole process, so it is turned on here in case an earlier test
    // stopped while it was off.
    GCL_ImsgRedirect::enable_redirection();
    initial = Snapshot::take();
  }
  void TearDown() override { EXPECT_TRUE(Snapshot::take() == initial); }
  Snapshot initial;
};

// Every case starts from a status with value 0 and two captured messages. A nonzero set keeps
// them, while set(0), set_ok and reset drop them, reset even with a nonzero value.
TEST_F(StatusTest, KeepAndDropRules) {
  struct {
    const char* name;
    void (*op)(GCL_Status&);
    int value;
    const char* messages;
  } cases[] = {
      {"set(1001)", [](GCL_Status& st) { st.set(1001); }, 1001, "one\ntwo\n"},
      {"set(0)", [](GCL_Status& st) { st.set(0); }, 0, ""},
      {"set_ok", [](GCL_Status& st) { st.set_ok(); }, 0, ""},
      {"reset(5)", [](GCL_Status& st) { st.reset(5); }, 5, ""},
      {"add_message", [](GCL_Status& st) { st.add_message(GCL_String("three\n")); }, 0, "one\ntwo\nthree\n"},
  };
  for (const auto& c : cases) {
    GCL_Status st;
    {
      // The scope closes before the operation runs, so the operation acts on a status that is no
      // longer capturing.
      GCL_ImsgRedirect scope(st);
      outside_print(IMSG_ERROR, "one\n");
      outside_print(IMSG_TRACE, "two\n");
    }
    c.op(st);
    EXPECT_EQ(c.value, st.value()) << c.name;
    EXPECT_EQ(c.messages, S(st.error_message())) << c.name;
    // The message stack must be null exactly when the expected text is empty, so dropping messages
    // has to remove the stack and not merely empty it.
    EXPECT_EQ(*c.messages == '\0', st.get_message_stack() == nullptr) << c.name;
  }
}

TEST_F(StatusTest, ValueAccessors) {
  GCL_Status a, b;
  EXPECT_TRUE(a.is_ok());
  // Without messages the result shares the one null instance instead of allocating an empty body.
  EXPECT_EQ(GCL_StringRep::null_instance(), a.error_message().body());
  a.set(GCL_STATUS_NOT_FOUND);
  EXPECT_FALSE(a.is_ok());
  EXPECT_EQ(1002, a.peek());
  EXPECT_TRUE(a == 1002);
  EXPECT_TRUE(1002 == a);
  EXPECT_FALSE(a == b);
  b.set(1002);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(&a, &a.must_check());
}

// A copy takes the value and the messages present at that moment. The second message therefore
// reaches only st, which is still the layer's context, and the copies must die without disturbing
// the layer.
TEST_F(StatusTest, CopiesHoldTheMessagesButDoNotCapture) {
  GCL_Status st;
  GCL_ImsgRedirect scope(st);
  outside_print(IMSG_ERROR, "first\n");
  st.set(7);
  GCL_Status copy(st);
  GCL_Status assigned;
  assigned = st;
  // Self-assignment must not release the messages before copying them, and the loop below checks
  // that "first" is still there.
  velo_test::assign_to_itself(assigned);
  outside_print(IMSG_ERROR, "second\n");
  EXPECT_EQ("first\nsecond\n", S(st.error_message()));
  for (const GCL_Status* other : {&copy, &assigned}) {
    EXPECT_EQ(7, other->value());
    EXPECT_EQ("first\n", S(other->error_message()));
  }
}

TEST_F(StatusTest, NestedScopesOnOneStatusRestoreOnlyAtTheOuterEnd) {
  GCL_Status st;
  {
    GCL_ImsgRedirect outer(st);
    Snapshot capturing = Snapshot::take();
    EXPECT_EQ(&st, capturing.context);
    {
      GCL_ImsgRedirect inner(st);
      // A second scope on the status that is already capturing only deepens the nesting. If its
      // end restored the layer, "still" would miss the status.
      EXPECT_TRUE(Snapshot::take() == capturing);
    }
    EXPECT_TRUE(Snapshot::take() == capturing);
    outside_print(IMSG_INFO, "still\n");
  }
  EXPECT_TRUE(Snapshot::take() == initial);
  EXPECT_EQ("still\n", S(st.error_message()));
}

TEST_F(StatusTest, InnerStatusTakesMessagesOnlyDuringItsScope) {
  GCL_Status a, b;
  {
    GCL_ImsgRedirect scope_a(a);
    outside_print(IMSG_ERROR, "a1\n");
    {
      // Capturing for b is stacked on a's. When this scope ends the layer goes back to a, not to
      // the terminal, which is why a2 lands in a.
      GCL_ImsgRedirect scope_b(b);
      outside_print(IMSG_WARNING, "b1\n");
      imsg_print(IMSG_USAGE, "%s %d\n", -1, "b", 2);
    }
    outside_print(IMSG_INFO, "a2\n");
  }
  outside_print(IMSG_INFO, "terminal\n");
  EXPECT_EQ("a1\na2\n", S(a.error_message()));
  EXPECT_EQ("b1\nb 2\n", S(b.error_message()));
}

TEST_F(StatusTest, EveryKindIsCaptured) {
  GCL_Status st;
  {
    GCL_ImsgRedirect scope(st);
    // Each kind prints its own number, so the expected text also fixes the count at 11. Adding a
    // kind means extending that text.
    for (int kind = 0; kind < IMSG_KIND_COUNT; ++kind) imsg_print(kind, "%d,", -1, kind);
  }
  EXPECT_EQ("0,1,2,3,4,5,6,7,8,9,10,", S(st.error_message()));
}

TEST_F(StatusTest, NoRedirectCapturesNothingAndRestoresNothing) {
  GCL_Status st;
  // Stays off for the scope's whole life, so neither its constructor nor its destructor touches
  // the layer.
  GCL_ImsgRedirect::disable_redirection();
  {
    GCL_ImsgRedirect scope(st);
    EXPECT_TRUE(Snapshot::take() == initial);
    testing::internal::CaptureStderr();
    outside_print(IMSG_INFO, "to the terminal\n");
    EXPECT_EQ("to the terminal\n", testing::internal::GetCapturedStderr());
  }
  GCL_ImsgRedirect::enable_redirection();
  EXPECT_EQ(nullptr, st.get_message_stack());
}

TEST_F(StatusTest, RedirectionToggledMidScope) {
  // Off at the end: the release is skipped, and the status restores as it dies.
  {
    GCL_Status st;
    // Allocated by hand so that the switch can be changed between the constructor and the
    // destructor.
    GCL_ImsgRedirect* scope = new GCL_ImsgRedirect(st);
    GCL_ImsgRedirect::disable_redirection();
    delete scope;
    // The skipped release leaves st as the layer's context. Only the status's own destructor, at
    // the end of this block, puts the layer back.
    EXPECT_EQ(&st, Snapshot::take().context);
    GCL_ImsgRedirect::enable_redirection();
  }
  EXPECT_TRUE(Snapshot::take() == initial);
  // Off at the start: the release at depth 0 does nothing.
  GCL_Status st;
  GCL_ImsgRedirect::disable_redirection();
  // Built while redirection is off, this scope never grabbed the layer, so its release must not
  // undo anything or take the depth below 0.
  GCL_ImsgRedirect* scope = new GCL_ImsgRedirect(st);
  GCL_ImsgRedirect::enable_redirection();
  delete scope;
  EXPECT_TRUE(Snapshot::take() == initial);
}

TEST_F(StatusTest, StatusDyingWhileCapturingRestoresTheLayer) {
  GCL_Status* st = new GCL_Status;
  // Two grabs without a release leave the depth at 2, and the destructor has to restore the layer
  // in one go whatever the depth.
  st->grab_imsg_out();
  st->grab_imsg_out();
  delete st;
  EXPECT_TRUE(Snapshot::take() == initial);
  testing::internal::CaptureStderr();
  outside_print(IMSG_INFO, "after\n");
  EXPECT_EQ("after\n", testing::internal::GetCapturedStderr());
}

// Only the exact spellings "true" and "TRUE" switch copying on. Mixed case, "1" and an unset
// variable all leave it off.
TEST_F(StatusTest, ImsgCopySetting) {
  struct {
    const char* value;
    bool copied;
  } cases[] = {{"true", true}, {"TRUE", true}, {"True", false}, {"1", false}, {nullptr, false}};
  for (const auto& c : cases) {
    velo_test::ChildResult r = velo_test::run_in_child(
        [] {
          GCL_Status st;
          GCL_ImsgRedirect scope(st);
          outside_print(IMSG_ERROR, "copied?\n");
          // Copying comes on top of capturing, so the status must hold the message in every case.
          // Exit code 3 reports that it did not.
          if (S(st.error_message()) != "copied?\n") std::exit(3);
        },
        {{"GCL_STATUS_IMSG_COPY", c.value}});
    EXPECT_EQ(0, r.exit_code) << (c.value ? c.value : "unset");
    // The copy goes to stdout, and stderr stays empty whether copying is on or off.
    EXPECT_EQ(c.copied ? "copied?\n" : "", r.out) << (c.value ? c.value : "unset");
    EXPECT_EQ("", r.err);
  }
}

}  // namespace
