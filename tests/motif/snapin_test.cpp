// Snap-in menus built from a caller's entry tree: cascades with pull-downs
// named from the first 30 characters, labels or entry names, callbacks
// only on active entries (reaching the latest generic callback with the
// item data and event), and the snap-in abort pop-up made once.
#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <Xm/CascadeB.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include <string>
#include <vector>

#include "au_widget.h"
#include "au_xmstring.h"
#include "snapin.h"
#include "support/xdrive.h"
#include "support/xtapp.h"

namespace {

// Builds Motif menus from trees of SnapinTreeNode on the stack and inspects the widgets that
// snapinMotifCreate writes back into each node's button and pulldown. First and Second are two
// generic callbacks that log to g_calls under different numbers, which shows which one a button
// reaches when it is activated. The abort pop-up is tested on its own: it is fetched repeatedly,
// cancelled by a click through the event loop, then destroyed and made again.
struct Call {
  Widget button;
  XtPointer data;
  XEvent *event;
  int which;
};
std::vector<Call> g_calls;
void First(Widget b, XtPointer d, XEvent *e) { g_calls.push_back({b, d, e, 1}); }
void Second(Widget b, XtPointer d, XEvent *e) { g_calls.push_back({b, d, e, 2}); }

std::string Label(Widget w) {
  char *text = au_getLabel(w);
  // A missing label becomes visible text that fails the comparison, since a std::string cannot be
  // built from a null pointer.
  std::string out = text != nullptr ? text : "<null>";
  free(text);
  return out;
}

// Runs the button's callbacks directly, so the menu needs neither a realized window nor a pointer
// click. The event is passed in the callback structure, from where the generic callback is
// expected to receive it.
void Activate(Widget button, XEvent *event) {
  XmPushButtonCallbackStruct call = {};
  call.reason = XmCR_ACTIVATE;
  call.event = event;
  XtCallCallbacks(button, XmNactivateCallback, &call);
}

class Snapin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok());
    g_calls.clear();
    shell_ = XtVaAppCreateShell("tool", "Tool", topLevelShellWidgetClass, x_.display, nullptr);
    bar_ = XmCreateMenuBar(shell_, const_cast<char *>("bar"), nullptr, 0);
    // XmCreateMenuBar returns its widget unmanaged.
    XtManageChild(bar_);
  }

  velo_test::XtTestApp x_;
  Widget shell_ = nullptr, bar_ = nullptr;
};

TEST_F(Snapin, BuildsCascadesAndButtonsWithCallbacksOnActiveEntries) {
  // The expectations below tie an entry's activity to the two numbers here: open_data has 1 in the
  // first and second_word has 5 in the last, and both are active. idle_data has zero in both and
  // gets no callback.
  SnapinItemData open_data = {nullptr, "Open...", nullptr, nullptr, 1, nullptr, 0};
  SnapinItemData idle_data = {nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0};
  SnapinItemData second_word = {nullptr, nullptr, nullptr, nullptr, 0, nullptr, 5};
  std::string long_name(40, 'x');
  long_name.replace(0, 3, "abc");
  // A node's first pointer is its next sibling and its second is its first child, so the nodes are
  // declared from the last to the first. Read from the root: file holds open, idle and quit, and
  // its sibling big holds deep.
  SnapinTreeNode deep = {nullptr, nullptr, "deep", &second_word, nullptr, nullptr};
  SnapinTreeNode big = {nullptr, &deep, long_name.c_str(), nullptr, nullptr, nullptr};
  SnapinTreeNode quit = {nullptr, nullptr, "quit", nullptr, nullptr, nullptr};
  SnapinTreeNode idle = {&quit, nullptr, "idle", &idle_data, nullptr, nullptr};
  SnapinTreeNode open = {&idle, nullptr, "open", &open_data, nullptr, nullptr};
  SnapinTreeNode file = {&big, &open, "file", &open_data, nullptr, nullptr};
  // The last member is the widget that the top-level entries are created in.
  SnapinMenuRoot root = {nullptr, &file, nullptr, nullptr, bar_};
  SnapinRecord record = {nullptr, &root};
  snapinMotifCreate(&record, First);

  ASSERT_NE(file.button, nullptr);
  EXPECT_TRUE(XtIsSubclass(file.button, xmCascadeButtonWidgetClass));
  EXPECT_EQ(XtParent(file.button), bar_);
  EXPECT_TRUE(XtIsManaged(file.button));
  EXPECT_STREQ(XtName(file.pulldown), "filePD");
  Widget sub = nullptr;
  XtVaGetValues(file.button, XmNsubMenuId, &sub, nullptr);
  EXPECT_EQ(sub, file.pulldown);
  EXPECT_EQ(Label(file.button), "Open...");
  // file carries open_data as well, so a cascade with active item data gets a callback just as a
  // push button does.
  EXPECT_EQ(XtHasCallbacks(file.button, XmNactivateCallback), XtCallbackHasSome);

  // The name has 40 characters, "abc" and 37 times "x". The pull-down is named by the first 30
  // plus "PD", 32 in total, while the label on the button keeps all 40.
  EXPECT_STREQ(XtName(big.pulldown), (long_name.substr(0, 30) + "PD").c_str());
  EXPECT_EQ(Label(big.button), long_name);
  EXPECT_EQ(XtParent(deep.button), big.pulldown);

  // "Open..." comes from the item data; the other three have no label there, or no item data at
  // all, and fall back to the entry's name.
  struct Leaf {
    SnapinTreeNode *node;
    const char *label;
    bool active;
  } leaves[] = {{&open, "Open...", true}, {&idle, "idle", false}, {&quit, "quit", false},
                {&deep, "deep", true}};
  for (const Leaf &leaf : leaves) {
    ASSERT_NE(leaf.node->button, nullptr) << leaf.label;
    EXPECT_TRUE(XtIsSubclass(leaf.node->button, xmPushButtonWidgetClass)) << leaf.label;
    EXPECT_TRUE(XtIsManaged(leaf.node->button)) << leaf.label;
    EXPECT_EQ(leaf.node->pulldown, nullptr) << leaf.label;
    EXPECT_EQ(Label(leaf.node->button), leaf.label);
    EXPECT_EQ(XtHasCallbacks(leaf.node->button, XmNactivateCallback),
              leaf.active ? XtCallbackHasSome : XtCallbackHasNone)
        << leaf.label;
  }
  EXPECT_EQ(XtParent(open.button), file.pulldown);

  XEvent event = {};
  Activate(open.button, &event);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].button, open.button);
  // The address of the caller's own item data is handed over, not a copy, so the item data must
  // outlive the menu's use.
  EXPECT_EQ(g_calls[0].data, &open_data);
  EXPECT_EQ(g_calls[0].event, &event);
  EXPECT_EQ(g_calls[0].which, 1);

  // A later snap-in replaces the generic callback for the buttons made before.
  SnapinTreeNode other = {nullptr, nullptr, "other", nullptr, nullptr, nullptr};
  // This root hangs its entry into the pull-down that the first call made for file.
  SnapinMenuRoot root2 = {nullptr, &other, nullptr, nullptr, file.pulldown};
  SnapinRecord record2 = {nullptr, &root2};
  snapinMotifCreate(&record2, Second);
  // deep was built when First was current. It now reaches Second but still brings its own item
  // data.
  Activate(deep.button, &event);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[1].which, 2);
  EXPECT_EQ(g_calls[1].data, &second_word);
}

int g_popped = 0, g_cancelled = 0;
void Popped(Widget, XtPointer, XtPointer) { ++g_popped; }
void Cancelled(Widget, XtPointer, XtPointer) { ++g_cancelled; }

TEST_F(Snapin, AbortPopupMadeOnceShowsOnlyCancel) {
  XtRealizeWidget(shell_);
  Widget popup = snapinGetAbortPopup(shell_, Cancelled, Popped);
  ASSERT_NE(popup, nullptr);
  EXPECT_STREQ(XtName(popup), "abortDialog");
  EXPECT_TRUE(XtIsSubclass(popup, transientShellWidgetClass));
  // While the pop-up exists, the arguments have no effect on which widget is returned, so nulls
  // are accepted.
  EXPECT_EQ(snapinGetAbortPopup(nullptr, nullptr, nullptr), popup);
  Widget box = velo_test::FindWidget(popup, "abortMessage");
  ASSERT_NE(box, nullptr);
  // A message box creates its standard buttons itself; the unwanted ones are hidden by being
  // unmanaged, so they still exist and can be asked about.
  EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON)));
  EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON)));
  Widget cancel = XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON);
  EXPECT_TRUE(XtIsManaged(cancel));
  XmString message = nullptr;
  unsigned char type = 0;
  XtVaGetValues(box, XmNmessageString, &message, XmNdialogType, &type, nullptr);
  char *text = au_XmStringToString(message);
  EXPECT_STREQ(text, "Running...");
  free(text);
  // Reading XmNmessageString yields a copy that the caller must free.
  XmStringFree(message);
  EXPECT_EQ(type, XmDIALOG_INFORMATION);

  XtPopup(popup, XtGrabNone);
  // XtPopup runs the pop-up callbacks before it returns, so no events need processing first.
  EXPECT_EQ(g_popped, 1);
  velo_test::Steps steps(x_.app);
  steps.Then([&] { return velo_test::ClickWidget(cancel); }, "click Cancel");
  steps.Start();
  // The click arrives through the event loop. The limit counts processed events, not time.
  for (int i = 0; i < 500 && g_cancelled == 0; ++i) XtAppProcessEvent(x_.app, XtIMAll);
  EXPECT_EQ(g_cancelled, 1);

  XtDestroyWidget(popup);  // a new one is made after the old one dies
  XSync(x_.display, False);
  while (XtAppPending(x_.app)) XtAppProcessEvent(x_.app, XtIMAll);
  Widget again = snapinGetAbortPopup(shell_, Cancelled, Popped);
  // Not compared with the old pointer: the allocator may place the new widget at the same address.
  // The class check shows that a live shell came back.
  EXPECT_NE(again, nullptr);
  EXPECT_TRUE(XtIsSubclass(again, transientShellWidgetClass));
}

}  // namespace
