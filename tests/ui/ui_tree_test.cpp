// Widget-tree searches on real widgets: ancestors by mode, name and class,
// dotted paths with backtracking over equal names and pop-ups after
// children, level-by-level descendant search that never enters a gadget,
// windows, and full instance and class names.
#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <Xm/BulletinB.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>

#include <string>

#include "support/xtapp.h"
#include "ui_tree.h"

namespace {

// Each test hangs its own widgets below one "tool" shell. Nothing is realized unless the test does
// so, because the name, class and path searches need no windows.
class Tree : public ::testing::Test {
 protected:
  // When the assertion fails, tool_ stays null and the test body is skipped, but TearDown still
  // runs. Its null check keeps XtDestroyWidget from being called without a shell.
  void SetUp() override {
    // The fixed size matters to the test that realizes the shell: Xt refuses to realize a shell of
    // zero width or height.
    ASSERT_TRUE(x_.ok());
    tool_ = XtVaAppCreateShell("tool", "Tool", topLevelShellWidgetClass, x_.display, XtNwidth,
                               200, XtNheight, 200, nullptr);
  }
  void TearDown() override {
    if (tool_ != nullptr) XtDestroyWidget(tool_);
  }
  Widget Make(const char *name, WidgetClass cls, Widget parent) {
    return XtVaCreateManagedWidget(name, cls, parent, nullptr);
  }
  // Xt keeps a pop-up shell on its parent's separate pop-up list, not among the children. A search
  // that walks only the children would miss it.
  Widget Popup(const char *name, Widget parent) {
    return XtVaCreatePopupShell(name, transientShellWidgetClass, parent, nullptr);
  }

  velo_test::XtTestApp x_;
  Widget tool_ = nullptr;
};

TEST_F(Tree, AncestorByModeAndName) {
  Widget form = Make("form", xmFormWidgetClass, tool_);
  Widget ok = Make("ok", xmPushButtonWidgetClass, form);
  EXPECT_EQ(uiUtlAncestor(ok, UI_ANCESTOR_TOP), tool_);
  // The top mode may answer with the starting widget itself. The shell and parent modes below look
  // strictly above it, so the same start gives null there.
  EXPECT_EQ(uiUtlAncestor(tool_, UI_ANCESTOR_TOP), tool_);
  EXPECT_EQ(uiUtlAncestor(ok, UI_ANCESTOR_SHELL), tool_);
  EXPECT_EQ(uiUtlAncestor(tool_, UI_ANCESTOR_SHELL), nullptr);
  EXPECT_EQ(uiUtlAncestor(ok, UI_ANCESTOR_PARENT), form);
  EXPECT_EQ(uiUtlAncestor(tool_, UI_ANCESTOR_PARENT), nullptr);
  EXPECT_EQ(uiUtlAncestor(ok, "tool"), tool_);
  EXPECT_EQ(uiUtlAncestor(ok, "ok"), nullptr);  // the search starts at the parent
  EXPECT_EQ(uiUtlAncestor(ok, "nosuch"), nullptr);
}

TEST_F(Tree, AncestorByClassIncludesSubclassesAndName) {
  Widget outer = Make("outer", xmFormWidgetClass, tool_);
  Widget inner = Make("inner", xmFormWidgetClass, outer);
  Widget ok = Make("ok", xmPushButtonWidgetClass, inner);
  EXPECT_EQ(uiUtlAncestorClass(ok, xmFormWidgetClass, nullptr), inner);
  // inner is met first and is also a bulletin board, since XmForm is a subclass of it. Only the
  // name makes the search go on to outer.
  EXPECT_EQ(uiUtlAncestorClass(ok, xmBulletinBoardWidgetClass, "outer"), outer);
  EXPECT_EQ(uiUtlAncestorClass(ok, shellWidgetClass, nullptr), tool_);
  EXPECT_EQ(uiUtlAncestorClass(ok, xmRowColumnWidgetClass, nullptr), nullptr);
  // A widget that matches both class and name is still not its own ancestor.
  EXPECT_EQ(uiUtlAncestorClass(inner, xmFormWidgetClass, "inner"), nullptr);
}

TEST_F(Tree, DottedPathBacktracksOverEqualNames) {
  Widget first = Make("form", xmFormWidgetClass, tool_);  // no ok inside
  Widget second = Make("form", xmFormWidgetClass, tool_);
  Widget ok = Make("ok", xmPushButtonWidgetClass, second);
  // The first name of a path stands for the starting widget and is not compared with its real
  // name, hence the arbitrary "x" and "anything".
  EXPECT_EQ(uiUtlWidget(tool_, "anything"), tool_);  // one name: the widget itself
  // The first "form" matches but holds no "ok", so the search has to give it up and try its
  // equally named sibling. Stopping at the first match would return null.
  EXPECT_EQ(uiUtlWidget(tool_, "x.form.ok"), ok);
  EXPECT_EQ(uiUtlWidget(tool_, "x.form"), first);
  EXPECT_EQ(uiUtlWidget(tool_, "x.form.cancel"), nullptr);
  EXPECT_EQ(uiUtlWidget(tool_, "x.nosuch"), nullptr);
  EXPECT_EQ(uiUtlWidget(ok, "ok.more"), nullptr);  // a button has no children
}

TEST_F(Tree, DottedPathTriesPopupsAfterChildren) {
  Widget form = Make("form", xmFormWidgetClass, tool_);
  Widget child_ok = Make("ok", xmPushButtonWidgetClass, form);
  Widget pop = Popup("form", tool_);
  Widget pop_form = Make("inner", xmFormWidgetClass, pop);
  Widget pop_ok = Make("deep", xmPushButtonWidgetClass, pop_form);
  EXPECT_EQ(uiUtlWidget(tool_, "t.form.ok"), child_ok);
  // The managed "form" is a dead end for "inner", so the search must go on to the pop-up of the
  // same name.
  EXPECT_EQ(uiUtlWidget(tool_, "t.form.inner.deep"), pop_ok);  // reached only through the pop-up
}

// Both widgets exist under exactly the name asked for, so only the length decides: a path name of
// 255 characters is found, one of 256 is not.
TEST_F(Tree, LongPathNameMatchesNothing) {
  std::string name(255, 'n');
  Widget w = Make(name.c_str(), xmFormWidgetClass, tool_);
  EXPECT_EQ(uiUtlWidget(tool_, ("t." + name).c_str()), w);
  std::string longer(256, 'n');
  Make(longer.c_str(), xmFormWidgetClass, tool_);
  EXPECT_EQ(uiUtlWidget(tool_, ("t." + longer).c_str()), nullptr);
}

TEST_F(Tree, DescendantComparesEachLevelFirstAndSkipsGadgets) {
  Widget form = Make("form", xmFormWidgetClass, tool_);
  Widget grandchild = Make("target", xmPushButtonWidgetClass, form);
  // No direct child is called "target" yet, so the search goes one level down and finds the button
  // in form.
  EXPECT_EQ(uiUtlDescendant(tool_, "target"), grandchild);
  // The new shell is a direct pop-up of tool_, one level above the button. The same call now has a
  // nearer match and its answer changes.
  Widget pop = Popup("target", tool_);  // compared before any grandchild
  EXPECT_EQ(uiUtlDescendant(tool_, "target"), pop);
  Widget gadget = XtVaCreateManagedWidget("g", xmPushButtonGadgetClass, form, nullptr);
  // A gadget can be the result of a search, as it is a child of form. It cannot be the start of
  // one that finds anything, as the next check shows.
  EXPECT_EQ(uiUtlDescendant(tool_, "g"), gadget);
  EXPECT_EQ(uiUtlDescendant(gadget, "g"), nullptr);
  EXPECT_EQ(uiUtlDescendant(tool_, "nosuch"), nullptr);
  EXPECT_EQ(uiUtlDescendant(tool_, "tool"), nullptr);  // the widget itself is not a descendant
}

TEST_F(Tree, WindowFindsWidgetOrDescendant) {
  Widget form = Make("form", xmFormWidgetClass, tool_);
  Widget ok = Make("ok", xmPushButtonWidgetClass, form);
  Widget gadget = XtVaCreateManagedWidget("g", xmPushButtonGadgetClass, form, nullptr);
  // Windows exist only after realization. Before it, XtWindow gives None for these widgets and
  // there would be nothing to search for.
  XtRealizeWidget(tool_);
  EXPECT_EQ(uiUtlWindow(tool_, XtWindow(tool_)), tool_);
  EXPECT_EQ(uiUtlWindow(tool_, XtWindow(ok)), ok);
  EXPECT_EQ(uiUtlWindow(tool_, XtWindow(form)), form);  // before its gadget, which shares it
  EXPECT_EQ(uiUtlWindow(tool_, DefaultRootWindow(x_.display)), nullptr);
  EXPECT_EQ(uiUtlWindow(gadget, XtWindow(form)), nullptr);
}

TEST_F(Tree, FullNamesFromTheTop) {
  Widget form = Make("form", xmFormWidgetClass, tool_);
  Widget ok = Make("ok", xmPushButtonWidgetClass, form);
  Widget gadget = XtVaCreateManagedWidget("g", xmPushButtonGadgetClass, form, nullptr);
  // The class path uses the shell's widget class, TopLevelShell, and not the application class
  // "Tool" that the shell was created with.
  struct Case {
    Widget widget;
    const char *name;
    const char *cls;
  } cases[] = {
      {ok, "tool.form.ok", "TopLevelShell.XmForm.XmPushButton"},
      {gadget, "tool.form.g", "TopLevelShell.XmForm.XmPushButtonGadget"},
      {tool_, "tool", "TopLevelShell"},
  };
  for (const Case &c : cases) {
    char *name = uiUtlFullWidgetName(c.widget);
    char *cls = uiUtlFullClassName(c.widget);
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(cls, c.cls);
    // Both names come back as heap strings that the caller owns and releases with free, not
    // XtFree.
    free(name);
    free(cls);
  }
}

}  // namespace
