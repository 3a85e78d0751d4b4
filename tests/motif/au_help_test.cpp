// Context help with a real pointer pick: the picked widget's full name
// goes to the help request with the caller's value; when nothing is picked
// the bell rings and no request is made. The help request of the Coop layer
// is stood in for by a recording definition in this test program.
#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "au_widget.h"
#include "coop.h"
#include "support/process.h"
#include "support/wait.h"
#include "support/xbell.h"
#include "support/xdrive.h"
#include "support/xtapp.h"

namespace {

struct HelpRequest {
  std::string key;
  int value;
  Widget placement;
};
std::vector<HelpRequest> g_requests;

}  // namespace

// After coop.h's declaration: a source batched after this one that includes
// coop.h would otherwise add attributes to a function already defined.
extern "C" void CoopHelpMessage(const char *key, int value, Widget placement) {
  g_requests.push_back({key, value, placement});
}

namespace {

// The cursor the pointer shows, by its serial number.
unsigned long CursorSerial(Display *display) {
  XFixesCursorImage *image = XFixesGetCursorImage(display);
  if (image == nullptr) return 0;
  unsigned long serial = image->cursor_serial;
  XFree(image);
  return serial;
}

class HelpOnContext : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok());
    g_requests.clear();
    tool_ = XtVaAppCreateShell("tool", "Tool", topLevelShellWidgetClass, x_.display, XtNwidth,
                               300, XtNheight, 200, nullptr);
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, tool_, nullptr);
    ok_ = XtVaCreateManagedWidget("ok", xmPushButtonWidgetClass, form, XmNleftOffset, 50,
                                  XmNtopOffset, 40, XmNleftAttachment, XmATTACH_FORM,
                                  XmNtopAttachment, XmATTACH_FORM, nullptr);
    XtRealizeWidget(tool_);
    ASSERT_TRUE(velo_test::Wait("the tool's button viewable").until([&] {
      if (velo_test::WindowViewable(x_.display, XtWindow(ok_))) return true;
      XSync(x_.display, False);
      while (XtAppPending(x_.app)) XtAppProcessEvent(x_.app, XtIMAll);
      return false;
    }));
  }

  // Another process acts as the user once the pick holds the pointer: the
  // pointer then shows the pick's cursor.
  pid_t User(const std::function<void(Display *)> &act) {
    const unsigned long before = CursorSerial(x_.display);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      Display *display = XOpenDisplay(nullptr);
      if (display == nullptr) _exit(2);
      const bool picking = velo_test::Wait("the pick's cursor").every(10).quiet().until(
          [&] { return CursorSerial(display) != before; });
      act(display);  // a pick that never showed fails the test, but ends all the same
      XSync(display, False);
      _exit(picking ? 0 : 3);
    }
    return pid;
  }

  velo_test::XtTestApp x_;
  Widget tool_ = nullptr, ok_ = nullptr;
};

TEST_F(HelpOnContext, PickedWidgetNameGoesToHelp) {
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(x_.display, XtWindow(ok_), DefaultRootWindow(x_.display), 5, 5, &x, &y,
                        &child);
  velo_test::BellWatch bell;
  pid_t user = User([x, y](Display *d) {
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
  });
  uiUtlHelpOnContext(ok_, 42);
  int status = 0;
  waitpid(user, &status, 0);
  ASSERT_EQ(g_requests.size(), 1u);
  EXPECT_EQ(g_requests[0].key, "tool.form.ok");
  EXPECT_EQ(g_requests[0].value, 42);
  EXPECT_EQ(g_requests[0].placement, ok_);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Once the server has taken this program's requests, a bell would be heard.
  XSync(x_.display, False);
  EXPECT_FALSE(bell.Rang(0));
}

TEST_F(HelpOnContext, NothingPickedRingsBellOnly) {
  velo_test::BellWatch bell;
  ASSERT_TRUE(bell.ok());
  Display *watch = XOpenDisplay(nullptr);
  ASSERT_NE(watch, nullptr);
  // Another client holds the pointer, so the pick gets nothing.
  ASSERT_EQ(XGrabPointer(watch, DefaultRootWindow(watch), False, ButtonPressMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime),
            GrabSuccess);
  XSync(watch, False);
  uiUtlHelpOnContext(ok_, 1);
  EXPECT_TRUE(g_requests.empty());
  XSync(x_.display, False);
  EXPECT_TRUE(bell.Rang());
  XCloseDisplay(watch);
}

}  // namespace
