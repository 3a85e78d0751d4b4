// The text pad as the message layer's output window: style codes dropped
// (other control pairs kept), text appended at the end with the view
// scrolled there, one clock tick per message, and clearing.
#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <Xm/Text.h>

#include <string>

#include "imsg.h"
#include "pad.h"
#include "pfm.h"
#include "support/xtapp.h"

namespace {

// Drives a text pad as the message layer's output and reads the widget back to see what arrived.
// The fixture builds a five-row text widget, wraps it in a pad and makes that pad the current
// output, so a test just calls imsg_print. Tick, installed as the clock callback, counts into the
// global g_ticks, which outlives each fixture.
int g_ticks = 0;
void Tick(void *) { ++g_ticks; }

class Pad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok());
    shell_ = XtVaAppCreateShell("tool", "Tool", topLevelShellWidgetClass, x_.display, nullptr);
    text_ = XtVaCreateManagedWidget("pad", xmTextWidgetClass, shell_, XmNeditMode,
                                    XmMULTI_LINE_EDIT, XmNrows, 5, XmNcolumns, 40, nullptr);
    XtRealizeWidget(shell_);
    pad_ = pad_init(text_);
    pad_usePad(pad_);
    imsg_set_clock_callback(Tick, nullptr);
  }
  void TearDown() override {
    // The message layer is pointed at an empty window before the pad is freed, so it no longer
    // refers to that memory.
    imsg_window_t none = {nullptr, nullptr};
    imsg_use_window(&none);
    imsg_set_clock_callback(nullptr, nullptr);
    free(pad_);
  }
  std::string Text() {
    char *value = XmTextGetString(text_);
    std::string out = value;
    XtFree(value);
    return out;
  }

  velo_test::XtTestApp x_;
  Widget shell_ = nullptr, text_ = nullptr;
  pad_t *pad_ = nullptr;
};

TEST_F(Pad, MessagesArriveWithoutStyleCodes) {
  struct Case {
    const char *message;
    const char *shown;
  } cases[] = {
      {"\1\001" "1Bword\1\001" "0B\n", "word\n"},
      {"\1\001" "1Iit\1\001" "0I \1\001" "1Uun\1\001" "0U\n", "it un\n"},
      {"\1\001" "2B kept\n", "\1\001" "2B kept\n"},
      {"\1\001" "1X\n", "\1\001" "1X\n"},
      {"tail\1\001" "1", "tail\1\001" "1"},  // a code cut short stays
  };
  // Grows with the widget, which is not cleared between cases: after the second it is "word\nit
  // un\n".
  std::string expected;
  for (const Case &c : cases) {
    g_ticks = 0;
    imsg_print(IMSG_INFO, "%s", -1, c.message);
    expected += c.shown;
    EXPECT_EQ(Text(), expected) << c.shown;
    EXPECT_EQ(g_ticks, 1);
    EXPECT_EQ(pfm_inhibit_level(), 0);
  }
}

TEST_F(Pad, AppendsAtTheEndAndScrollsThere) {
  std::string lines;
  for (int i = 0; i < 50; ++i) lines += "line " + std::to_string(i) + "\n";
  XmTextSetString(text_, const_cast<char *>(lines.c_str()));
  // Starting at the top leaves the end of 50 lines outside five rows, so a later top above 0 comes
  // from the print.
  XmTextShowPosition(text_, 0);
  EXPECT_EQ(XmTextGetTopCharacter(text_), 0);
  imsg_print(IMSG_INFO, "last message\n", -1);
  EXPECT_EQ(Text(), lines + "last message\n");
  EXPECT_GT(XmTextGetTopCharacter(text_), 0);
  Position x, y;
  // True only while the last position is in view.
  EXPECT_TRUE(XmTextPosToXY(text_, XmTextGetLastPosition(text_), &x, &y));
}

TEST_F(Pad, ClearEmptiesAndSecondPadTakesOver) {
  imsg_print(IMSG_INFO, "one\n", -1);
  pad_clear(pad_);
  EXPECT_EQ(Text(), "");
  Widget other = XtVaCreateWidget("other", xmTextWidgetClass, shell_, nullptr);
  pad_t *second = pad_init(other);
  pad_usePad(second);
  imsg_print(IMSG_INFO, "two\n", -1);
  EXPECT_EQ(Text(), "");
  char *value = XmTextGetString(other);
  EXPECT_STREQ(value, "two\n");
  XtFree(value);
  free(second);
}

}  // namespace
