// The Coop abort popup: only Cancel shows, one popup per parent's life, and
// a popup that died with its parent is never handed out again.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include <cstring>
#include <string>

#include "coop_abort_popup.h"
#include "support/xtapp.h"

namespace {

int g_cancels = 0;
void CountCancel(Widget, XtPointer, XtPointer) { ++g_cancels; }
void OtherCancel(Widget, XtPointer, XtPointer) { g_cancels += 100; }

std::string MessageText(Widget box) {
  XmString s = nullptr;
  XtVaGetValues(box, XmNmessageString, &s, nullptr);
  char *text = nullptr;
  if (s) text = static_cast<char *>(XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT,
                                                    nullptr, 0, XmOUTPUT_ALL));
  std::string out = text ? text : "";
  XtFree(text);
  XmStringFree(s);
  return out;
}

void PressCancel(Widget box) {
  XmPushButtonCallbackStruct cb;
  std::memset(&cb, 0, sizeof cb);
  cb.reason = XmCR_ACTIVATE;
  XtCallCallbacks(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON), XmNactivateCallback, &cb);
}

}  // namespace

TEST(CoopAbortPopup, OnlyCancelShowsAndThePopupIsReusedWhileItsParentLives) {
  velo_test::XtTestApp x("PopupTest");
  ASSERT_TRUE(x.ok());
  Widget top = x.top;
  Widget parent1 = XtCreatePopupShell("p1", topLevelShellWidgetClass, top, nullptr, 0);
  Widget parent2 = XtCreatePopupShell("p2", topLevelShellWidgetClass, top, nullptr, 0);

  Widget popup = CoopGetAbortPopup(parent1, CountCancel);
  ASSERT_NE(popup, nullptr);
  EXPECT_STREQ(XtName(popup), "abortDialog");
  EXPECT_TRUE(XtIsTransientShell(popup));
  EXPECT_EQ(XtParent(popup), parent1);
  EXPECT_FALSE(XtIsRealized(popup));

  Widget box = XtNameToWidget(popup, "abortMessage");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(XtIsManaged(box));
  EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON)));
  EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON)));
  EXPECT_TRUE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON)));
  EXPECT_EQ(MessageText(box), "Starting new process");
  unsigned char type = 0;
  XtVaGetValues(box, XmNdialogType, &type, nullptr);
  EXPECT_EQ(type, XmDIALOG_INFORMATION);

  // Another parent and callback change nothing while the popup lives.
  EXPECT_EQ(CoopGetAbortPopup(parent2, OtherCancel), popup);
  PressCancel(box);
  EXPECT_EQ(g_cancels, 1);

  // The popup goes with its parent; the next call builds a new one.
  XtDestroyWidget(parent1);
  Widget fresh = CoopGetAbortPopup(parent2, OtherCancel);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(XtParent(fresh), parent2);
  PressCancel(XtNameToWidget(fresh, "abortMessage"));
  EXPECT_EQ(g_cancels, 101);
}
