// Help requests and abort-tool registrations: each reaches a real member of
// the tool's class, started from fake tools in the tool directory. Guards the
// message kinds and argument texts on the wire, the PRINT_HELP switch (read
// once), and that the fixed help-string file is never written through a
// link or into another user's file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <Xm/Form.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "coop.h"
#include "coop/coop_internal.h"
#include "coop/coop_start_internal.h"
#include "support/child_process.h"
#include "support/imsg_capture.h"
#include "support/process.h"
#include "support/scoped_env.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "support/xvfb.h"
#include "tbs.h"

namespace {

using velo_test::ScopedEnv;
using velo_test::TempDir;

// The tool directory under VELO_HOME, with `tool` made a script that runs
// the test member joined under app_class, its output in `out`.
void InstallTool(const TempDir &home, const std::string &tool, const std::string &app_class,
                 const std::string &out) {
  mkdir(home.file("bin").c_str(), 0755);
  std::string path = home.write("bin/" + tool, "#!/bin/sh\n{ echo 'join " + app_class +
                                                   "'; exec sleep 60; } | exec '" +
                                                   VELO_COOP_MEMBER + "' > '" + out + "'\n");
  chmod(path.c_str(), 0755);
}

class CoopTools : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tools' start commands are made from the tool directory at first use.
    home_env_ = std::make_unique<ScopedEnv>("VELO_HOME", home_.path().c_str());
    g_coop.CoopHelpStringFile = help_file_.c_str();
    ASSERT_TRUE(x_.ok());
    XtToolkitInitialize();
    app_ = XtCreateApplicationContext();
    int argc = 0;
    dpy_ = XtOpenDisplay(app_, nullptr, "mytool", "Mytool", nullptr, 0, &argc, nullptr);
    ASSERT_NE(dpy_, nullptr);
    top_ = XtAppCreateShell("mytool", "Mytool", applicationShellWidgetClass, dpy_, nullptr, 0);
    form_ = XtCreateManagedWidget("form", xmFormWidgetClass, top_, nullptr, 0);
    XtRealizeWidget(top_);
    InstallTool(home_, "xmentor", "Help", help_out_);
    InstallTool(home_, "xquelch", CoopGetAbortClass(), abort_out_);
  }
  void TearDown() override {
    for (int pid : started_) {
      kill(-pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  void Join(const char *app_class) {
    Widget comm = nullptr;
    ASSERT_EQ(CoopJoin(top_, &comm, app_class, nullptr), CoopSuccess);
  }
  void NoteStart() {
    if (g_coop.ChildPid > 0 && (started_.empty() || started_.back() != g_coop.ChildPid))
      started_.push_back(g_coop.ChildPid);
  }

  // The lines of a member's output once it holds `lines` of them (events
  // dispatched meanwhile).
  std::vector<std::string> Received(const std::string &out, size_t lines) {
    std::vector<std::string> got;
    velo_test::Wait(std::to_string(lines) + " lines received").quiet().until([&] {
      got.clear();
      std::string text = TempDir::read(out);
      size_t at = 0, nl;
      while ((nl = text.find('\n', at)) != std::string::npos) {
        if (text.compare(at, 5, "recv ") == 0) got.push_back(text.substr(at, nl - at));
        at = nl + 1;
      }
      if (got.size() >= lines) return true;
      while (XtAppPending(app_)) XtAppProcessEvent(app_, XtIMAll);
      return false;
    });
    return got;
  }

  TempDir home_;
  std::unique_ptr<ScopedEnv> home_env_;
  std::string help_file_ = home_.file("map_string");
  std::string help_out_ = home_.file("help.out");
  std::string abort_out_ = home_.file("abort.out");
  velo_test::Xvfb x_;
  XtAppContext app_ = nullptr;
  Display *dpy_ = nullptr;
  Widget top_ = nullptr, form_ = nullptr;
  std::vector<int> started_;
};

TEST_F(CoopTools, HelpRequestsStartTheViewerAndCarryTheKind) {
  ScopedEnv print_help("PRINT_HELP", "1");
  velo_test::ImsgCapture capture;
  Join("Mytool.main");
  const char *keys[] = {"top.form.ok", "catalog.index", "ls.man", "a.b.index"};
  for (int i = 0; i < 4; ++i) {
    CoopHelpMessage(keys[i], i + 1, form_);
    NoteStart();
  }
  EXPECT_EQ(started_.size(), 1u);  // the viewer is started once
  EXPECT_EQ(Received(help_out_, 4),
            (std::vector<std::string>{"recv HELP_REQUEST 1 =Mytool:top.form.ok",
                                      "recv HELP_CATALOG 2 =Mytool:catalog.index",
                                      "recv HELP_MAN 3 =Mytool:ls.man",
                                      "recv HELP_REQUEST 4 =Mytool:a.b.index"}));
  EXPECT_EQ(capture.text(), "Writing help strings to \"" + help_file_ +
                                "\"\n"
                                "Mytool:top.form.ok\nMytool:catalog.index\nMytool:ls.man\n"
                                "Mytool:a.b.index\n");
  EXPECT_EQ(TempDir::read(help_file_), "a.b.index");
}

TEST_F(CoopTools, RegistrationsReachTheAbortTool) {
  // Before the join nothing can be sent.
  EXPECT_EQ(CoopRegisterExecWindow(42, form_, 1, nullptr, "t"), CoopBadState);
  EXPECT_EQ(CoopRegisterAbortWindow(42, form_, 1), CoopBadState);
  Join("Mytool");
  std::string long_text(3000, 'x');
  EXPECT_EQ(CoopRegisterExecWindow(42, form_, 1, nullptr, "t"), CoopSuccess);
  NoteStart();
  EXPECT_EQ(CoopRegisterExecWindow(7, form_, 0, "first", "second"), CoopSuccess);
  EXPECT_EQ(CoopRegisterExecWindow(8, form_, 1, long_text.c_str(), nullptr), CoopSuccess);
  EXPECT_EQ(CoopRegisterExecWindow(9, form_, 1, "a", "b"), CoopSuccess);
  EXPECT_EQ(CoopRegisterAbortWindow(42, form_, 0), CoopSuccess);
  EXPECT_EQ(CoopRegisterAbortWindow(-3, form_, 1), CoopSuccess);
  NoteStart();
  EXPECT_EQ(started_.size(), 1u);
  std::string pid = std::to_string(getpid());
  EXPECT_EQ(Received(abort_out_, 6),
            (std::vector<std::string>{"recv REGISTER_EXEC 0 =42,t,",
                                      "recv UNREGISTER_EXEC 0 =7,second,first",
                                      "recv REGISTER_EXEC 0 =8,," + long_text,
                                      "recv REGISTER_EXEC 0 =9,b,a",
                                      "recv UNREGISTER_ABORT 0 =42," + pid,
                                      "recv REGISTER_ABORT 0 =-3," + pid}));
}

// The switch is decided once per process: each case runs in a child, before
// any join (so the request itself is not sent).
TEST(CoopHelpSwitch, PrintHelpValuesAndTheHelpClass) {
  struct {
    const char *value;  // null: unset
    bool on;
  } cases[] = {{nullptr, false}, {"0", false}, {"00", false},
               {"1", true},      {"yes", true}, {"", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    TempDir dir;
    std::string file = dir.file("map_string");
    velo_test::ChildResult r = velo_test::run_in_child(
        [&] {
          g_coop.CoopHelpStringFile = file.c_str();
          CoopHelpMessage("first.key", 0, nullptr);
          CoopHelpMessage("second.key", 0, nullptr);
          void **cell = nullptr;
          char tools[1024];
          std::string command = std::string("#! /bin/csh -f\nexec ") +
                                tbs_product_tool_dir(tools) + "/xmentor";
          bool registered = hash_str_lookup(g_coop.ClassHash, "Help", nullptr, &cell) &&
                            command == static_cast<const char *>(*cell);
          std::exit(registered ? 0 : 1);
        },
        {{"PRINT_HELP", c.value}});
    EXPECT_EQ(r.exit_code, 0) << "help class not registered";
    if (c.on) {
      EXPECT_EQ(r.err, "Writing help strings to \"" + file + "\"\n:first.key\n:second.key\n");
      EXPECT_EQ(TempDir::read(file), "second.key");
    } else {
      EXPECT_EQ(r.err, "");
      EXPECT_NE(access(file.c_str(), F_OK), 0);
    }
  }
}

TEST(CoopHelpSwitch, HelpFileOfAnotherUserOrBehindALinkIsNotWritten) {
  TempDir dir;
  std::string target = dir.write("target", "theirs");
  std::string link = dir.file("link");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  std::string foreign = dir.write("foreign", "theirs");
  bool can_chown = chown(foreign.c_str(), 65534, 65534) == 0;
  struct {
    std::string path;
    const char *error;
  } cases[] = {{link, "Too many levels of symbolic links"}, {foreign, "Operation not permitted"}};
  for (const auto &c : cases) {
    if (c.path == foreign && !can_chown) continue;  // needs a second owner
    SCOPED_TRACE(c.path);
    velo_test::ChildResult r = velo_test::run_in_child(
        [&] {
          g_coop.CoopHelpStringFile = c.path.c_str();
          CoopHelpMessage("k", 0, nullptr);
        },
        {{"PRINT_HELP", "1"}});
    // Still on, without a file: the request is printed all the same.
    EXPECT_TRUE(r.err.find("Unable to open help string file \"" + c.path + "\": " + c.error +
                           "\n") != std::string::npos)
        << r.err;
    EXPECT_TRUE(r.err.find(":k\n") != std::string::npos) << r.err;
    EXPECT_EQ(TempDir::read(c.path), "theirs");
  }
}

}  // namespace

// The three tool requests print no entry and return lines of their own at
// trace level 3; the send they make does.
TEST(CoopHelpSwitch, ToolRequestsTraceOnlyThroughTheirSend) {
  velo_test::ChildResult r = velo_test::run_in_child(
      [] {
        CoopHelpMessage("a.key", 0, nullptr);
        CoopRegisterExecWindow(42, nullptr, 1, nullptr, "t");
        CoopRegisterAbortWindow(42, nullptr, 0);
        std::exit(0);
      },
      {{"PRINT_HELP", nullptr}, {"IMSG_VERBOSITY", "3"}, {"IMSG_TRACE", "ui/coop:3"}});
  EXPECT_NE(r.err.find("/\\--- CoopSendMessage entered\n"), std::string::npos) << r.err;
  for (const char *name : {"CoopHelpMessage", "CoopRegisterExecWindow", "CoopRegisterAbortWindow"})
    EXPECT_EQ(r.err.find(std::string(name) + " entered"), std::string::npos) << name;
}
