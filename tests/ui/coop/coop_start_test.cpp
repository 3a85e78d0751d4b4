// Starting a missing Coop member: the self-removing start script, and the
// wait in the event loop against real processes on one Xvfb. Guards that a
// started member is waited for and then reached, that a dying child or the
// Cancel button ends the wait (the member left running after Cancel), and
// that the SIGCHLD handler, signal mask and root event selection come back
// on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <Xm/Form.h>
#include <Xm/MessageB.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "coop.h"
#include "coop/coop_internal.h"
#include "coop/coop_start_internal.h"
#include "pfm.h"
#include "support/imsg_capture.h"
#include "support/process.h"
#include "support/scoped_env.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "support/xdrive.h"
#include "support/xvfb.h"
#include "tbs.h"

namespace {

using velo_test::ImsgCapture;
using velo_test::ScopedEnv;
using velo_test::TempDir;

// The cases pin two layouts. Without a header the removal line comes first and the command follows
// whole. With one, the first line stays on top, then the removal line, then the rest beginning
// with its own newline, which is where the blank line comes from: "#x\n" leaves "\n" as the rest
// and so ends in three newlines. A first line counts as a header when its first non-blank is "#",
// or a ":" that a blank or newline follows; a lone ":" does not.
TEST(CoopStartScript, HeaderLineStaysFirstAndTheFileRemovesItself) {
  struct {
    const char *command;
    const char *script;
  } cases[] = {
      {"xterm -e vi", "/bin/rm -f P\nxterm -e vi\n"},
      {"  #x", "  #x\n/bin/rm -f P\n\n"},
      {"#!/bin/sh\nexec a\nexec b", "#!/bin/sh\n/bin/rm -f P\n\nexec a\nexec b\n"},
      {"\t: \nrun", "\t: \n/bin/rm -f P\n\nrun\n"},
      {":\nrun", ":\n/bin/rm -f P\n\nrun\n"},
      {"#x\n", "#x\n/bin/rm -f P\n\n\n"},
      {"\n#x", "/bin/rm -f P\n\n#x\n"},        // a newline before the "#"
      {":x\nrun", "/bin/rm -f P\n:x\nrun\n"},  // ":" not followed by a blank
      {":", "/bin/rm -f P\n:\n"},
      {"", "/bin/rm -f P\n\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.command);
    // "P" takes the place of the script's path, so the expected texts need no real file.
    EXPECT_EQ(CoopStartScript(c.command, "P"), c.script);
  }
}

// The registered command has a "#!" line of its own, so this takes the header layout: csh still
// reads its line first and the removal comes second.
TEST(CoopStartScript, AbortClassRunsTheAbortToolUnderCsh) {
  const char *abort_class = CoopGetAbortClass();
  void **cell = nullptr;
  // CoopGetAbortClass has to run before this lookup, since that call is what registers the class.
  // The assertion stops the test before an unset cell is dereferenced.
  ASSERT_TRUE(hash_str_lookup(g_coop.ClassHash, abort_class, nullptr, &cell));
  char tools[1024];
  std::string dir = tbs_product_tool_dir(tools);
  EXPECT_EQ(CoopStartScript(static_cast<const char *>(*cell), "/tmp/coopAbc123"),
            "#! /bin/csh -f\n/bin/rm -f /tmp/coopAbc123\n\nexec " + dir + "/xquelch\n");
}

// ---------------------------------------------------------------------------

volatile sig_atomic_t g_marker_calls = 0;
// Touches nothing but a volatile sig_atomic_t, as it can run in the middle of any other code.
void MarkerHandler(int) { g_marker_calls = g_marker_calls + 1; }

// A null new action makes sigaction report the current handler without replacing it.
pfm_signal_handler_t CurrentSigchldHandler() {
  struct sigaction now;
  sigaction(SIGCHLD, nullptr, &now);
  return now.sa_handler;
}

// With a null set sigprocmask changes nothing, whatever the first argument says; it only copies
// out the current mask.
bool SigchldBlocked() {
  sigset_t now;
  sigprocmask(SIG_BLOCK, nullptr, &now);
  return sigismember(&now, SIGCHLD) == 1;
}

// Exec callback for Join that answers null for every start line, so no launch can be made from it.
char *RefuseLine(const char *) { return nullptr; }

// Each test joins as "Starter" and then sends to a class whose start command decides how the wait
// ends. MarkerHandler is installed before the join, so the tests can tell whether the start step
// put back the handler it found.
class CoopStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok());
    XtToolkitInitialize();
    app_ = XtCreateApplicationContext();
    int argc = 0;
    dpy_ = XtOpenDisplay(app_, nullptr, "starter", "Starter", nullptr, 0, &argc, nullptr);
    ASSERT_NE(dpy_, nullptr);
    // Position and size are fixed because the popup's centred geometry is computed from them.
    top_ = XtVaAppCreateShell("starter", "Starter", applicationShellWidgetClass, dpy_, XtNx, 100,
                              XtNy, 50, XtNwidth, 400, XtNheight, 300, nullptr);
    form_ = XtCreateManagedWidget("form", xmFormWidgetClass, top_, nullptr, 0);
    XtRealizeWidget(top_);
    root_ = DefaultRootWindow(dpy_);
    out_ = dir_.file("member.out");
    // Joins as soon as it runs, then keeps running (its input stays open).
    member_command_ = "{ echo join Editor; exec sleep 60; } | exec '" +
                      std::string(VELO_COOP_MEMBER) + "' > '" + out_ + "'";
    static std::string member_command;
    member_command = member_command_;
    // One way to end a wait per class: Editor really joins, Quitter exits at once, Sleeper lives
    // on without ever joining, and Nothing is known but has no command. The null pair ends the
    // table.
    static const CoopClassEntry classes[] = {{"Editor", member_command.c_str()},
                                             {"Quitter", "exit 3"},
                                             {"Sleeper", "exec sleep 60"},
                                             {"Nothing", nullptr},
                                             {nullptr, nullptr}};
    CoopRegisterClasses(classes);
    g_marker_calls = 0;  // children of earlier tests may have ended under it
    old_handler_ = pfm_signal(SIGCHLD, MarkerHandler);
  }
  void TearDown() override {
    // The test for a positive id matters: kill(-0) would signal the test's own process group. A
    // negative id reaches the whole group, including the sleep that keeps a member's input open.
    // Tests whose child is already gone set ChildPid to 0 to skip this.
    if (g_coop.ChildPid > 0) {
      kill(-g_coop.ChildPid, SIGKILL);
      waitpid(g_coop.ChildPid, nullptr, 0);
    }
    pfm_signal(SIGCHLD, old_handler_);
  }

  CoopStatus Join(UiExecCallback exec = nullptr) {
    comm_ = nullptr;
    // root_mask_ goes in by address, and ExpectRestored later compares the root selection with the
    // value it holds after the join.
    CoopStatus st = CoopJoinExec(top_, &comm_, "Starter", &root_mask_, exec, 1);
    XSync(dpy_, False);
    return st;
  }

  long RootMaskNow() {
    XWindowAttributes attributes;
    XGetWindowAttributes(dpy_, root_, &attributes);
    // your_event_mask is this connection's own selection on the root, so what other clients select
    // there does not disturb the comparison.
    return attributes.your_event_mask;
  }

  // What the start step leaves behind: the same handler, mask and selection.
  void ExpectRestored() {
    EXPECT_EQ(CurrentSigchldHandler(), MarkerHandler);
    EXPECT_FALSE(SigchldBlocked());
    EXPECT_EQ(RootMaskNow(), root_mask_);
    EXPECT_EQ(g_coop.WaitingFor, 0);
  }

  // The order of the checks counts: an unrealized shell has no window to ask the server about.
  bool PopupShown() {
    XWindowAttributes attributes;
    return g_coop.AbortPopup && XtIsRealized(g_coop.AbortPopup) &&
           XGetWindowAttributes(dpy_, XtWindow(g_coop.AbortPopup), &attributes) &&
           attributes.map_state != IsUnmapped;
  }

  // The member's output, waiting (and dispatching) until it holds `part`.
  bool MemberSays(const std::string &part) {
    // Reads the whole file again on each try and dispatches this client's events in between, so
    // the test process keeps answering as a member while it waits.
    return velo_test::Wait("the member saying " + part).quiet().until([&] {
      if (TempDir::read(out_).find(part) != std::string::npos) return true;
      while (XtAppPending(app_)) XtAppProcessEvent(app_, XtIMAll);
      return false;
    });
  }

  velo_test::Xvfb x_;
  TempDir dir_;
  XtAppContext app_ = nullptr;
  Display *dpy_ = nullptr;
  Widget top_ = nullptr, form_ = nullptr, comm_ = nullptr;
  Window root_ = None;
  long root_mask_ = SubstructureNotifyMask;
  std::string out_, member_command_;
  pfm_signal_handler_t old_handler_ = SIG_DFL;
};

TEST_F(CoopStart, StartedMemberIsWaitedForThenReached) {
  ASSERT_EQ(Join(), CoopSuccess);
  ASSERT_NE(g_coop.AbortPopup, nullptr);
  // A known size makes the centred position predictable.
  XtVaSetValues(g_coop.AbortPopup, XtNwidth, 200, XtNheight, 100, nullptr);
  ScopedEnv verbosity("IMSG_VERBOSITY", "4");
  ScopedEnv trace("IMSG_TRACE", "ui/coop:2");
  ImsgCapture capture;

  CoopMember editor = {None, "Editor"};
  auto started = std::chrono::steady_clock::now();
  // The window starts as None, so the send has to look the class up, start it and wait. A success
  // here covers the whole path.
  ASSERT_EQ(CoopSend(&editor, "MSG", "hello there", 7, form_), CoopSuccess) << capture.text();
  // The started pipeline lives for 60 seconds, so a wait that ended only with the child would miss
  // this limit.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_NE(editor.window, None);
  EXPECT_TRUE(MemberSays("recv MSG 7 =hello there"));
  EXPECT_TRUE(capture.contains("Starting application class \"Editor\"\n"));
  ExpectRestored();
  EXPECT_FALSE(PopupShown());
  // Centred over the placement widget's shell: 100 + 200 - 100, 50 + 150 - 50.
  String geometry = nullptr;
  XtVaGetValues(g_coop.AbortPopup, XtNgeometry, &geometry, nullptr);
  EXPECT_STREQ(geometry, "=+200+150");
  // The child leads its own process group, which TearDown relies on when it signals the negative
  // id.
  EXPECT_EQ(getpgid(g_coop.ChildPid), g_coop.ChildPid);

  // The script named itself in the trace and removed itself first thing.
  const std::string &text = capture.text();
  size_t at = text.find("/bin/rm -f ");
  ASSERT_NE(at, std::string::npos);
  // 11 is the length of "/bin/rm -f ". With the match at 40 the path starts at 51 and runs up to
  // the newline.
  std::string script = text.substr(at + 11, text.find('\n', at) - at - 11);
  EXPECT_NE(access(script.c_str(), F_OK), 0);

  // Now the member runs: a lookup finds it without starting anything.
  capture.clear();
  CoopMember again = {None, "Editor"};
  // The 1 allows a start, so finding the same window with no start message shows that the lookup
  // alone was enough.
  EXPECT_EQ(CoopGetWin(&again, 1), CoopSuccess);
  EXPECT_EQ(again.window, editor.window);
  EXPECT_FALSE(capture.contains("Starting application"));
}

TEST_F(CoopStart, ChildThatDiesEndsTheWaitWithTimeout) {
  ASSERT_EQ(Join(), CoopSuccess);
  ImsgCapture capture;
  CoopMember quitter = {None, "Quitter"};
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(CoopSend(&quitter, "MSG", nullptr, 0, form_), CoopTimeout);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_TRUE(capture.contains("Error starting coop set member\n")) << capture.text();
  EXPECT_EQ(quitter.window, None);
  EXPECT_FALSE(PopupShown());
  ExpectRestored();
  // Our handler was not called for the started child: the start's was.
  EXPECT_EQ(g_marker_calls, 0);
  // -1 means there is no such child left to wait for.
  EXPECT_EQ(waitpid(g_coop.ChildPid, nullptr, WNOHANG), -1);  // already reaped
  // A reaped id may be given to another process, so TearDown must not signal it.
  g_coop.ChildPid = 0;
}

TEST_F(CoopStart, LaunchThatCannotBeMadeEndsTheWait) {
  // The exec callback of the join turns every start line into nothing.
  ASSERT_EQ(Join(RefuseLine), CoopSuccess);
  // Editor has a working command, so the failure can only come from the callback's null.
  CoopMember editor = {None, "Editor"};
  ImsgCapture capture;
  EXPECT_EQ(CoopSend(&editor, "MSG", nullptr, 0, nullptr), CoopTimeout);
  ExpectRestored();
  g_coop.ChildPid = 0;
}

TEST_F(CoopStart, CancelEndsTheWaitAndLeavesTheChildRunning) {
  ASSERT_EQ(Join(), CoopSuccess);
  ImsgCapture capture;
  bool was_shown = false;
  // -1 is not the expected status, so the later check fails if the nested send never ran.
  CoopStatus nested = -1;
  velo_test::Steps steps(app_);
  steps.Then(
      [&] {
        // Returning false has the step tried again later, until the popup can be seen.
        if (!PopupShown() || !velo_test::WindowViewable(dpy_, XtWindow(g_coop.AbortPopup)))
          return false;
        was_shown = true;
        // A send from within the wait does not start a second wait.
        CoopMember quitter = {None, "Quitter"};
        int first_child = g_coop.ChildPid;
        // Quitter has a start command, so CoopNoClient here and the unchanged ChildPid come from
        // the wait already running.
        nested = CoopSend(&quitter, "MSG", nullptr, 0, form_);
        EXPECT_EQ(g_coop.ChildPid, first_child);
        return true;
      },
      "send from within the wait");
  // A step of its own: Cancel, a gadget, waits for the popup's layout, and
  // a retry must not send again.
  steps.Then(
      [&] {
        Widget box = XtNameToWidget(g_coop.AbortPopup, "abortMessage");
        return box && velo_test::ClickWidget(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
      },
      "press Cancel on the abort popup");
  // The steps must be started before the send, which does not return until its wait ends; they run
  // from the event loop inside it.
  steps.Start();
  CoopMember sleeper = {None, "Sleeper"};
  EXPECT_EQ(CoopSend(&sleeper, "MSG", nullptr, 0, form_), CoopTimeout);
  EXPECT_TRUE(was_shown);
  EXPECT_EQ(nested, CoopNoClient);
  EXPECT_TRUE(steps.Done());
  EXPECT_TRUE(capture.contains("Error starting coop set member\n"));
  EXPECT_FALSE(PopupShown());
  ExpectRestored();
  EXPECT_EQ(kill(g_coop.ChildPid, 0), 0);
  // Signal 0 also succeeds on a child that has exited but was not reaped. A result of 0 here shows
  // that it is still running.
  EXPECT_EQ(waitpid(g_coop.ChildPid, nullptr, WNOHANG), 0);
}

TEST_F(CoopStart, NothingIsStartedWhenItCannotBe) {
  ASSERT_EQ(Join(), CoopSuccess);
  ScopedEnv verbosity("IMSG_VERBOSITY", "2");
  ScopedEnv trace("IMSG_TRACE", "ui/coop:2");
  struct {
    const char *what;
    const char *app_class;
    int start;
    const char *tmpdir;
    CoopStatus result;
    // Text the trace must hold; null means that not even the "Starting application class" line may
    // appear.
    const char *message;
  } cases[] = {
      {"start flag clear", "Editor", 0, nullptr, CoopNoClient, "Not starting application\n"},
      {"no command", "Nothing", 1, nullptr, CoopNoClient, "Starting application class"},
      {"unknown class", "Unknown", 1, nullptr, CoopNoManager, nullptr},
      {"no directory", "Editor", 1, "/nonexistent-dir", CoopNoClient,
       "Couldn't open tmp file \"/nonexistent-dir/coopXXXXXX\": No such file or directory\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // A null value leaves TMPDIR unset for that case, and each pass puts back the earlier value.
    ScopedEnv tmpdir("TMPDIR", c.tmpdir);
    ImsgCapture capture;
    // Cleared first, so that any launch would show as a non-zero id below.
    g_coop.ChildPid = 0;
    CoopMember member = {None, c.app_class};
    EXPECT_EQ(CoopSendMessage(&member, "MSG", nullptr, 0, form_, c.start), c.result);
    if (c.message)
      EXPECT_TRUE(capture.contains(c.message)) << capture.text();
    else
      EXPECT_FALSE(capture.contains("Starting application class")) << capture.text();
    EXPECT_FALSE(capture.contains("Starting coop set member"));
    EXPECT_EQ(g_coop.ChildPid, 0);
    ExpectRestored();
  }
}

TEST_F(CoopStart, UnsafeTemporaryDirectoryFallsBackToTmp) {
  ASSERT_EQ(Join(), CoopSuccess);
  ScopedEnv verbosity("IMSG_VERBOSITY", "2");
  ScopedEnv trace("IMSG_TRACE", "ui/coop:2");
  // The script names its own path unquoted in the rm line, where a blank or ";" would split it
  // into other words and commands.
  std::string odd = dir_.path() + "/a b;c";
  // The directory exists and can be written, so only its name can be the reason for the fallback.
  ASSERT_EQ(mkdir(odd.c_str(), 0700), 0);
  ScopedEnv tmpdir("TMPDIR", odd.c_str());
  ImsgCapture capture;
  CoopMember quitter = {None, "Quitter"};
  EXPECT_EQ(CoopSend(&quitter, "MSG", nullptr, 0, form_), CoopTimeout);
  // The leading newline ties the match to the start of a line, and the path shows where the script
  // was really put.
  EXPECT_TRUE(capture.contains("\n/bin/rm -f /tmp/coop")) << capture.text();
  g_coop.ChildPid = 0;
}

}  // namespace
