// Busy pointers over real windows on a private Xvfb: the cover windows are
// made once and reused, exceptions sit over their widgets, the clock turns
// one frame per tick, and a destroyed widget leaves no stale record behind.
#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <X11/extensions/Xfixes.h>
#include <Xm/BulletinB.h>
#include <Xm/PushB.h>

#include <map>
#include <vector>

#include "imsg.h"
#include "support/xdrive.h"
#include "support/xtapp.h"
#include "ui_util.h"

namespace {

class Busy : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x_.ok()); }

  // A mapped top-level shell holding a bulletin board "form".
  Widget MakeShell(const char *name, Widget *form = nullptr) {
    Widget shell = XtVaAppCreateShell(name, "Test", topLevelShellWidgetClass, x_.display,
                                      XtNwidth, 300, XtNheight, 200, nullptr);
    // Without margins the positions given to children are their exact offsets in the shell, which
    // the geometry checks rely on.
    Widget board = XtVaCreateManagedWidget("form", xmBulletinBoardWidgetClass, shell,
                                           XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
    XtRealizeWidget(shell);
    Settle();
    if (form != nullptr) *form = board;
    return shell;
  }

  void Settle() {
    // The sync makes the server carry out what was requested, so that the resulting events are
    // there to be dispatched.
    XSync(x_.display, False);
    while (XtAppPending(x_.app)) XtAppProcessEvent(x_.app, XtIMAll);
  }

  // The input-only children of the widget's window.
  std::vector<Window> Covers(Widget widget) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> out;
    XQueryTree(x_.display, XtWindow(widget), &root, &parent, &children, &count);
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes a;
      // Widget windows are InputOutput, so the InputOnly class alone tells covers apart. A child
      // whose attributes cannot be read is left out.
      if (XGetWindowAttributes(x_.display, children[i], &a) && a.c_class == InputOnly)
        out.push_back(children[i]);
    }
    if (children != nullptr) XFree(children);
    return out;
  }

  bool Viewable(Window w) { return velo_test::WindowViewable(x_.display, w); }

  // The pixels of the pointer image the server shows now.
  std::vector<unsigned long> PointerImage() {
    // Cursor changes still waiting in the output buffer would not show in the image, so they are
    // sent and carried out first. An empty result means that no image could be had.
    XSync(x_.display, False);
    XFixesCursorImage *image = XFixesGetCursorImage(x_.display);
    std::vector<unsigned long> pixels;
    if (image == nullptr) return pixels;
    pixels.assign(image->pixels, image->pixels + image->width * image->height);
    // The pixels lie in the same allocation as the structure, so one XFree releases both.
    XFree(image);
    return pixels;
  }

  velo_test::XtTestApp x_;
};

TEST_F(Busy, WatchCoversAreMadeOnceAndReused) {
  Widget a = MakeShell("a");
  Widget b = MakeShell("b");
  Widget shells[] = {a, b, nullptr};
  // The list ends at the null widget. Each shell must get exactly one cover.
  uiUtlBusyCursor(shells, 1);
  XSync(x_.display, False);
  std::vector<Window> cover_a = Covers(a), cover_b = Covers(b);
  ASSERT_EQ(cover_a.size(), 1u);
  ASSERT_EQ(cover_b.size(), 1u);
  EXPECT_TRUE(Viewable(cover_a[0]));
  EXPECT_TRUE(Viewable(cover_b[0]));

  // A null list with 0 takes down all covers. They are only unmapped, so the window ids compared
  // below must be the same when the covers come back.
  uiUtlBusyCursor(nullptr, 0);
  XSync(x_.display, False);
  EXPECT_FALSE(Viewable(cover_a[0]));
  EXPECT_FALSE(Viewable(cover_b[0]));

  uiUtlBusyCursor(shells, 1);
  XSync(x_.display, False);
  EXPECT_EQ(Covers(a), cover_a);
  EXPECT_EQ(Covers(b), cover_b);
  EXPECT_TRUE(Viewable(cover_a[0]));
  EXPECT_TRUE(Viewable(cover_b[0]));
}

struct Placed {
  Widget widget;
  XtPointer data;
  Window window;
};

// Notes each call in the vector passed as data, so that the test can check order, arguments and
// window.
void RecordPlace(Widget widget, XtPointer data, Window window) {
  static_cast<std::vector<Placed> *>(data)->push_back({widget, data, window});
}

TEST_F(Busy, ExceptionsSitOverTheirWidgetsAndKeepTheArrow) {
  Widget form = nullptr;
  Widget shell = MakeShell("tool", &form);
  Widget button = XtVaCreateManagedWidget("button", xmPushButtonWidgetClass, form, XmNx, 40,
                                          XmNy, 50, XmNwidth, 80, XmNheight, 30, nullptr);
  Widget inner = XtVaCreateManagedWidget("inner", xmBulletinBoardWidgetClass, form, XmNx, 150,
                                         XmNy, 20, XmNmarginWidth, 0, XmNmarginHeight, 0,
                                         nullptr);
  // Its expected place is the sum of the offsets on the way up to the shell: 150 + 7 = 157 and 20
  // + 9 = 29.
  Widget deep = XtVaCreateManagedWidget("deep", xmPushButtonWidgetClass, inner, XmNx, 7, XmNy,
                                        9, XmNwidth, 50, XmNheight, 20, nullptr);
  Settle();

  std::vector<Placed> placed;
  // All entries share one callback and one vector, so the recorded order must follow the list. The
  // form fills the shell, and its exception therefore covers the full 300 by 200.
  UiUtlBusyException exceptions[] = {{button, &placed, RecordPlace},
                                     {form, &placed, RecordPlace},
                                     {deep, &placed, RecordPlace},
                                     {nullptr, nullptr, nullptr}};
  UiUtlBusyEntry entries[] = {{shell, exceptions}, {nullptr, nullptr}};
  uiUtlBusy(entries, 1);
  XSync(x_.display, False);

  ASSERT_EQ(placed.size(), 3u);
  struct Want {
    Widget widget;
    int x, y;
    unsigned width, height;
  } want[] = {{button, 40, 50, 80, 30}, {form, 0, 0, 300, 200}, {deep, 157, 29, 50, 20}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(XtName(want[i].widget));
    EXPECT_EQ(placed[i].widget, want[i].widget);
    EXPECT_EQ(placed[i].data, &placed);
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    ASSERT_TRUE(XGetGeometry(x_.display, placed[i].window, &root, &x, &y, &width, &height,
                             &border, &depth));
    EXPECT_EQ(x, want[i].x);
    EXPECT_EQ(y, want[i].y);
    EXPECT_EQ(width, want[i].width);
    EXPECT_EQ(height, want[i].height);
    EXPECT_TRUE(Viewable(placed[i].window));
  }

  // Over the button the arrow shows; only the cover shows the clock.
  velo_test::MovePointer(x_.display, XtWindow(form), 60, 60);
  std::vector<unsigned long> arrow = PointerImage();
  uiUtlBusy(entries, 0);
  // The form's exception would keep the arrow everywhere in the shell, so a list with only the
  // button is needed to see the clock. Its callback may be null. The point 250,180 lies outside
  // the button.
  UiUtlBusyException only_button[] = {{button, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
  UiUtlBusyEntry entries2[] = {{shell, only_button}, {nullptr, nullptr}};
  uiUtlBusy(entries2, 1);
  velo_test::MovePointer(x_.display, XtWindow(form), 250, 180);
  std::vector<unsigned long> clock = PointerImage();
  ASSERT_FALSE(arrow.empty());
  EXPECT_NE(arrow, clock);

  // Switched off, the exception windows go too.
  uiUtlBusy(nullptr, 0);
  XSync(x_.display, False);
  // These windows come from the first list, which was already switched off; they must not reappear
  // with the second.
  for (const Placed &p : placed) EXPECT_FALSE(Viewable(p.window));
}

TEST_F(Busy, ClockTurnsOneFramePerTickAndWrapsAfterTwelve) {
  Widget shell = MakeShell("tool");
  UiUtlBusyEntry entries[] = {{shell, nullptr}, {nullptr, nullptr}};
  uiUtlBusy(entries, 1);
  velo_test::MovePointer(x_.display, XtWindow(shell), 150, 100);

  std::vector<std::vector<unsigned long>> frames;
  frames.push_back(PointerImage());  // frame 1 before any tick
  for (int tick = 1; tick <= 12; ++tick) {
    imsg_clock();
    frames.push_back(PointerImage());
  }
  ASSERT_FALSE(frames[0].empty());
  // Comparing every pair shows that the first twelve images all differ, not just neighbouring
  // ones.
  for (int i = 0; i < 12; ++i)
    for (int j = i + 1; j < 12; ++j) EXPECT_NE(frames[i], frames[j]) << i << " " << j;
  EXPECT_EQ(frames[12], frames[0]);  // the twelfth tick shows frame 1 again

  // Off and on again does not reset the hand.
  for (int tick = 0; tick < 3; ++tick) imsg_clock();
  uiUtlBusy(nullptr, 0);
  imsg_clock();  // nothing shown: no cover changes, the hand still moves
  uiUtlBusy(entries, 1);
  imsg_clock();
  EXPECT_EQ(PointerImage(), frames[5]);
}

TEST_F(Busy, DestroyedWidgetLeavesNoStaleRecord) {
  Widget a = MakeShell("a");
  Widget b = MakeShell("b");
  Widget shells[] = {a, b, nullptr};
  UiUtlBusyEntry entries[] = {{a, nullptr}, {b, nullptr}, {nullptr, nullptr}};
  // Both kinds of busy pointer are put on each shell, so that a record of either kind could be
  // left behind.
  uiUtlBusyCursor(shells, 1);
  uiUtlBusy(entries, 1);
  // The trap is set before the destruction, so a later request that still uses a window of the
  // destroyed shell is counted as an error.
  velo_test::XErrorTrap trap(x_.display);

  XtDestroyWidget(a);
  Settle();
  uiUtlBusyCursor(nullptr, 0);
  uiUtlBusy(nullptr, 0);
  // Switching on again for the remaining shell, followed by a tick, goes through the records once
  // more after one of them has lost its widget.
  Widget only_b[] = {b, nullptr};
  UiUtlBusyEntry entries_b[] = {{b, nullptr}, {nullptr, nullptr}};
  uiUtlBusyCursor(only_b, 1);
  uiUtlBusy(entries_b, 1);
  imsg_clock();
  EXPECT_EQ(trap.errors(), 0);
}

TEST_F(Busy, RefreshDispatchesExposeAndStructureEventsOnly) {
  Widget shell = MakeShell("tool");
  Window window = XtWindow(shell);
  XEvent message = {};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(x_.display, "VELO_TEST", False);
  message.xclient.format = 32;
  // With an empty event mask the server sends the event to the client that created the window,
  // whatever that client has selected.
  XSendEvent(x_.display, window, False, NoEventMask, &message);
  XClearArea(x_.display, window, 0, 0, 10, 10, True);  // an expose
  // The sync brings both events into the local queue and, with False, discards none of them.
  XSync(x_.display, False);

  uiUtlRefresh(x_.display);
  XEvent event;
  EXPECT_FALSE(XCheckMaskEvent(x_.display, ExposureMask | StructureNotifyMask, &event));
  // Client messages belong to no event mask, so this one has to be looked up by type. Finding it
  // shows that the refresh left it in the queue for the normal event loop.
  EXPECT_TRUE(XCheckTypedWindowEvent(x_.display, window, ClientMessage, &event));
}

}  // namespace
