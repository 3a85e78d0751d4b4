// The working-directory field on a real text field: typing dims the
// dependents, Return or uiWdSet on a directory changes the process's
// directory and PWD and shows the absolute path; every refused entry is
// reported with the text as typed and changes nothing.
#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/child_process.h"
#include "support/imsg_capture.h"
#include "support/process.h"
#include "support/scoped_env.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "support/xbell.h"
#include "support/xdrive.h"
#include "support/xtapp.h"
#include "ui_wd.h"

namespace {

std::string Cwd() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

std::string Pwd() {
  const char *pwd = getenv("PWD");
  return pwd != nullptr ? pwd : "<unset>";
}

class Wd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok());
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    root_ = Cwd();  // the temporary directory with links resolved
    mkdir("sub", 0755);
    mkdir("d1", 0755);
    mkdir("d2", 0755);
    mkdir("my dir", 0755);
    dir_.write("plain", "x");
    dir_.write("50%d", "x");
    shell_ = XtVaAppCreateShell("tool", "Tool", topLevelShellWidgetClass, x_.display, nullptr);
    Widget box = XtVaCreateManagedWidget("box", xmRowColumnWidgetClass, shell_, nullptr);
    field_ = XtVaCreateManagedWidget("wd", xmTextFieldWidgetClass, box, XmNcolumns, 60, nullptr);
    deps_[0] = XtVaCreateManagedWidget("run", xmPushButtonWidgetClass, box, nullptr);
    deps_[1] = XtVaCreateManagedWidget("stop", xmPushButtonWidgetClass, box, nullptr);
    XtRealizeWidget(shell_);
    ASSERT_TRUE(velo_test::Wait("the field viewable").until([&] {
      if (velo_test::WindowViewable(x_.display, XtWindow(field_))) return true;
      Settle();
      return false;
    }));
  }
  void TearDown() override { chdir("/"); }

  void Settle() {
    XSync(x_.display, False);
    while (XtAppPending(x_.app)) XtAppProcessEvent(x_.app, XtIMAll);
  }
  std::string Field() {
    char *text = XmTextFieldGetString(field_);
    std::string out = text;
    XtFree(text);
    return out;
  }
  bool Dimmed() { return !XtIsSensitive(deps_[0]) && !XtIsSensitive(deps_[1]); }
  bool Enabled() { return XtIsSensitive(deps_[0]) && XtIsSensitive(deps_[1]); }

  velo_test::XtTestApp x_;
  velo_test::TempDir dir_;
  velo_test::ScopedEnv pwd_{"PWD", getenv("PWD")};  // the library keeps PWD with the directory
  std::string root_;
  Widget shell_ = nullptr, field_ = nullptr;
  Widget deps_[3] = {nullptr, nullptr, nullptr};
};

TEST_F(Wd, InitShowsCurrentDirectory) {
  uiWdInit(field_, deps_);
  EXPECT_EQ(Field(), root_);
  EXPECT_EQ(Pwd(), root_);
  EXPECT_TRUE(Enabled());
}

TEST_F(Wd, TypingDimsAndReturnEntersDirectory) {
  uiWdInit(field_, deps_);
  XmTextFieldSetString(field_, const_cast<char *>(""));
  XtSetSensitive(deps_[0], True);
  XtSetSensitive(deps_[1], True);
  Settle();
  velo_test::FocusWindow(x_.display, XtWindow(shell_));
  XmProcessTraversal(field_, XmTRAVERSE_CURRENT);
  Settle();
  velo_test::TypeText(x_.display, "s");
  Settle();
  EXPECT_TRUE(Dimmed());
  velo_test::TypeText(x_.display, "ub\n");
  Settle();
  EXPECT_EQ(Cwd(), root_ + "/sub");
  EXPECT_EQ(Pwd(), root_ + "/sub");
  EXPECT_EQ(Field(), root_ + "/sub");
  EXPECT_TRUE(Enabled());
}

TEST_F(Wd, SetEntersDirectoriesAndSinglePatternMatches) {
  uiWdInit(field_, deps_);
  struct Case {
    const char *text;
    const char *expect;  // below root_
  } cases[] = {
      {"su*", "/sub"},         // one match
      {"../my dir", "/my dir"},  // a space in a plain name is one name
      {"..", ""},
  };
  velo_test::BellWatch bell;
  for (const Case &c : cases) {
    velo_test::ImsgCapture capture;
    uiWdSet(c.text);
    EXPECT_EQ(Cwd(), root_ + c.expect) << c.text;
    EXPECT_EQ(Pwd(), root_ + c.expect) << c.text;
    EXPECT_EQ(Field(), root_ + c.expect) << c.text;
    EXPECT_TRUE(Enabled()) << c.text;
    EXPECT_EQ(capture.text(), "") << c.text;
  }
  // Once the server has taken this program's requests, a bell would be heard.
  Settle();
  EXPECT_FALSE(bell.Rang(0));
}

TEST_F(Wd, RefusalsReportTextAsTypedAndChangeNothing) {
  uiWdInit(field_, deps_);
  std::string too_long(5000, 'x');  // no absolute path of it fits
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {too_long, "'" + too_long + "' does not exist\n"},
      {"d*", "'d*' is ambiguous\n"},
      {"missing", "'missing' does not exist\n"},
      {"nomatch*", "'nomatch*' does not exist\n"},
      {"plain", "'plain' is not a directory\n"},
      {"50%d", "'50%d' is not a directory\n"},
  };
  velo_test::BellWatch bell;
  ASSERT_TRUE(bell.ok());
  for (const Case &c : cases) {
    velo_test::ImsgCapture capture;
    uiWdSet(c.text.c_str());
    Settle();
    EXPECT_EQ(capture.text(), c.message);
    EXPECT_EQ(Cwd(), root_) << c.text;
    EXPECT_EQ(Pwd(), root_) << c.text;
    EXPECT_EQ(Field(), c.text);  // as typed
    EXPECT_TRUE(Dimmed()) << c.text;
    EXPECT_TRUE(bell.Rang()) << c.text;
  }
}

TEST_F(Wd, NoDependents) {
  uiWdInit(field_, nullptr);
  uiWdSet("sub");
  EXPECT_EQ(Cwd(), root_ + "/sub");
  EXPECT_EQ(Field(), root_ + "/sub");
  EXPECT_TRUE(Enabled());  // nobody touched them
}

// A directory the process cannot enter (no search permission) is refused
// before PWD or the field move. Root enters anything, so the check runs as
// another user in a child, without a field.
TEST(WdAccess, DirectoryThatCannotBeEnteredChangesNothing) {
  velo_test::TempDir dir;
  chmod(dir.path().c_str(), 0755);
  std::string locked = dir.file("locked");
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0666), 0);
  velo_test::ChildResult r = velo_test::run_in_child([&] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) exit(3);
    std::string before = Cwd();
    velo_test::ImsgCapture capture;
    uiWdSet(locked.c_str());
    printf("%s|%d|%s", capture.text().c_str(), Cwd() == before, Pwd().c_str());
  }, {{"PWD", "/before"}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "'" + locked + "' is not accessible\n|1|/before");
}

}  // namespace
