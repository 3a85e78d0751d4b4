// Widget helpers on real widgets: resources found by class alone, pop-up
// menus posted and traced by their names, shell sizes from the children's
// geometry (nested forms, unmanaged and unmapped children), and labels.
#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <Xm/BulletinB.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include <string>

#include "au_widget.h"
#include "au_xmstring.h"
#include "support/xtapp.h"

namespace {

// Runs the au_ helpers against live Motif widgets. SetUp gives each test a fresh shell "tool"
// holding the form "form" but leaves it unrealized, so a test that needs windows realizes the tree
// and pumps events first. Names and classes matter throughout: resource lines match the path from
// the shell down, and a popup belongs to the widget whose name plus "Popup" it bears. Expected
// sizes follow from the positions and sizes the tests give the children.
class AuWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok());
    tool_ = XtVaAppCreateShell("tool", "Tool", topLevelShellWidgetClass, x_.display, nullptr);
    form_ = XtVaCreateManagedWidget("form", xmFormWidgetClass, tool_, nullptr);
  }
  // XSync waits until the server has handled the requests sent so far and, with False, keeps the
  // events they caused; the loop then dispatches until nothing is pending.
  void Pump() {
    XSync(x_.display, False);
    while (XtAppPending(x_.app)) XtAppProcessEvent(x_.app, XtIMAll);
  }
  // A bare Core widget has no label or margin to compute a size from, so the numbers given here
  // are the ones the size tests can add up.
  Widget Core(const char *name, Widget parent, int x, int y, int w, int h) {
    return XtVaCreateManagedWidget(name, widgetClass, parent, XtNx, x, XtNy, y, XtNwidth, w,
                                   XtNheight, h, nullptr);
  }

  velo_test::XtTestApp x_;
  Widget tool_ = nullptr, form_ = nullptr;
};

TEST_F(AuWidget, ResourceByInstanceOrClassName) {
  Widget ok = XtVaCreateManagedWidget("ok", xmPushButtonWidgetClass, form_, nullptr);
  // This is the display's own database; as it is not null, the lines below are added to it in
  // place and the lookups see them.
  XrmDatabase db = XtDatabase(x_.display);
  XrmPutLineResource(&db, "*XmPushButton.Shade: blue");     // by class only
  XrmPutLineResource(&db, "tool.form.ok.motto: plain");     // by full instance name
  XrmPutLineResource(&db, "*XmForm.XmLabel.Shade: wrong");  // another class
  XrmValue value;
  ASSERT_TRUE(au_get_resource(ok, "shade", "Shade", &value));
  EXPECT_EQ(std::string(static_cast<char *>(value.addr)), "blue");
  EXPECT_EQ(au_resource_missing(ok, "shade", "Shade"), 0);
  EXPECT_EQ(au_resource_missing(ok, "motto", "Motto"), 0);
  EXPECT_EQ(au_resource_missing(ok, "absent", "Absent"), 1);
  // The form's class path ends in XmForm, so the line for XmPushButton does not reach it; 1 means
  // missing, 0 found.
  EXPECT_EQ(au_resource_missing(form_, "shade", "Shade"), 1);
}

TEST_F(AuWidget, PopupPostedAtEventAndTracedBack) {
  Widget list = XtVaCreateManagedWidget("list", xmPushButtonWidgetClass, form_, nullptr);
  Widget menu = XmCreatePopupMenu(list, const_cast<char *>("listPopup"), nullptr, 0);
  Widget item = XtVaCreateManagedWidget("copy", xmPushButtonWidgetClass, menu, nullptr);
  Widget lone = XtVaCreateManagedWidget("lone", xmPushButtonWidgetClass, form_, nullptr);
  // XtWindow(list) below is None until the tree is realized.
  XtRealizeWidget(tool_);
  Pump();

  XEvent event = {};
  event.xbutton.type = ButtonPress;
  event.xbutton.display = x_.display;
  event.xbutton.window = XtWindow(list);
  event.xbutton.button = 3;
  event.xbutton.x_root = 140;
  event.xbutton.y_root = 120;
  au_popupMenu(lone, &event);  // "lonePopup" names nothing
  au_popupMenu(list, &event);
  EXPECT_TRUE(XtIsManaged(menu));
  Position x = 0, y = 0;
  XtVaGetValues(menu, XmNx, &x, XmNy, &y, nullptr);
  EXPECT_EQ(x, 140);
  EXPECT_EQ(y, 120);
  // The item's parent is the row-column "listPopup"; without its "Popup" ending, that name leads
  // back to "list".
  EXPECT_EQ(au_traceMenu(item), list);
  EXPECT_EQ(au_traceMenu(menu), nullptr);  // the menu itself is in no row-column
  XtUnmanageChild(menu);
  Pump();
}

TEST_F(AuWidget, PopupWithoutFormOrProperMenuName) {
  Widget shell = XtVaAppCreateShell("bare", "Tool", topLevelShellWidgetClass, x_.display,
                                    nullptr);
  Widget box = XtVaCreateManagedWidget("box", xmRowColumnWidgetClass, shell, nullptr);
  Widget b = XtVaCreateManagedWidget("b", xmPushButtonWidgetClass, box, nullptr);
  // The name fits its owner, so the form is the one thing the lookup lacks.
  Widget menu = XmCreatePopupMenu(b, const_cast<char *>("bPopup"), nullptr, 0);
  XEvent event = {};
  event.xbutton.type = ButtonPress;
  au_popupMenu(b, &event);  // no form: nothing happens
  EXPECT_FALSE(XtIsManaged(menu));
  EXPECT_EQ(au_traceMenu(b), nullptr);  // "box" has no form above it
  // This one does sit under a form, which leaves its three-letter name as the reason for the null.
  Widget small = XmCreatePopupMenu(form_, const_cast<char *>("abc"), nullptr, 0);
  Widget in_small = XtVaCreateManagedWidget("i", xmPushButtonWidgetClass, small, nullptr);
  EXPECT_EQ(au_traceMenu(in_small), nullptr);  // name shorter than "Popup"
  XtDestroyWidget(shell);
}

TEST_F(AuWidget, SizesFromChildrenAndNestedForms) {
  Core("a", form_, 10, 20, 50, 30);
  Widget inner = XtVaCreateManagedWidget("inner", xmFormWidgetClass, form_, XtNx, 100, XtNy, 5,
                                         nullptr);
  Core("b", inner, 7, 8, 40, 60);
  // Unmanaged below, so its 900 by 900 must show up in neither size.
  Widget hidden = Core("hidden", form_, 0, 0, 900, 900);
  XtUnmanageChild(hidden);
  Widget unmapped = Core("unmapped", form_, 0, 0, 200, 150);
  XtVaSetValues(unmapped, XtNmappedWhenManaged, False, nullptr);

  au_realizeSizeShell(tool_, form_);
  Dimension w = 0, h = 0;
  XtVaGetValues(tool_, XtNwidth, &w, XtNheight, &h, nullptr);
  EXPECT_EQ(w, 200);  // the unmapped child counts here
  EXPECT_EQ(h, 150);
  int width = -1, height = -1;
  au_getDefSize(form_, &width, &height);
  // The nested form's offset adds to its child's: 100 + 7 + 40 = 147, and 5 + 8 + 60 = 73 down.
  // Child "a" reaches only 60 by 50, and the unmapped 200 by 150 is left out here.
  EXPECT_EQ(width, 100 + 7 + 40);
  EXPECT_EQ(height, 5 + 8 + 60);
}

TEST_F(AuWidget, NegativeXCountsFromOrigin) {
  Widget board = XtVaCreateManagedWidget("board", xmBulletinBoardWidgetClass, form_, nullptr);
  Widget c = Core("c", board, 0, 0, 30, 10);
  XtVaSetValues(c, XtNx, -10, nullptr);
  int width = 0, height = 0;
  au_getDefSize(board, &width, &height);
  Position x = 0;
  XtVaGetValues(c, XtNx, &x, nullptr);
  // Had the board moved the child back inside, the width below would prove nothing about negative
  // positions.
  ASSERT_EQ(x, -10);
  EXPECT_EQ(width, 30);  // x0 plus the width, not the 20 its right edge reaches
  EXPECT_EQ(height, 10);
}

TEST_F(AuWidget, LabelsRoundTrip) {
  Widget ok = XtVaCreateManagedWidget("ok", xmPushButtonWidgetClass, form_, nullptr);
  au_setLabel(ok, "Press me");
  char *text = au_getLabel(ok);
  EXPECT_STREQ(text, "Press me");
  // The caller owns the returned text and releases it with free, not XtFree.
  free(text);
  XmString two = au_stringToXmString("two\nlines");
  XtVaSetValues(ok, XmNlabelString, two, nullptr);
  // The button keeps its own copy of the label string, so this one can go at once.
  XmStringFree(two);
  text = au_getLabel(ok);
  EXPECT_STREQ(text, "two\nlines");
  free(text);
}

}  // namespace
