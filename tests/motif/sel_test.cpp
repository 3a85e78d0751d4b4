// The PRIMARY selection as other clients see it: xclip pastes the joined
// strings, TARGETS and TIMESTAMP get proper answers, every other target
// gets the text typed as that target, and a refused ownership calls the
// lose procedure.
#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <X11/Xatom.h>
#include <Xm/Text.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "sel.h"
#include "tlist.h"
#include "support/process.h"
#include "support/wait.h"
#include "support/xtapp.h"

namespace {

// Puts a text widget's shell on a real X server, lets sel_ownSelect take PRIMARY for it, and reads
// the selection back as a foreign client would. Requests come from an xclip child process or from
// a second connection, and both are answered by this process's own event loop, so each helper
// keeps pumping events while it waits. Fill reads g_strings at the moment of a request, so a test
// changes the pasted text by assigning to that vector. Ownership depends on server time: SetUp
// feeds the toolkit a time stamp before a test asks for the selection.
std::vector<std::string> g_strings;
void Fill(Widget) {
  for (const std::string &s : g_strings) sel_addString(s.c_str());
}

// Reset in SetUp, because the tests share one process and a Lose call from one would otherwise be
// counted in the next.
Widget g_lost = nullptr;
int g_lost_calls = 0;
void Lose(Widget widget, Atom *) {
  g_lost = widget;
  ++g_lost_calls;
}

// Has nothing to do: registering it is what makes the toolkit select property changes on the
// window. Without a handler the event would not be delivered and the toolkit's last time stamp
// would not move.
void NoteProperty(Widget, XtPointer, XEvent *, Boolean *) {}

class Selection : public ::testing::Test {
 protected:
  void SetUp() override {
    g_lost = nullptr;
    g_lost_calls = 0;
    ASSERT_TRUE(x_.ok());
    shell_ = XtVaAppCreateShell("tool", "Tool", topLevelShellWidgetClass, x_.display, nullptr);
    owner_ = XtVaCreateManagedWidget("owner", xmTextWidgetClass, shell_, nullptr);
    // Stamp() changes a property on the owner's window, and that window exists only after
    // realizing.
    XtRealizeWidget(shell_);
    Stamp();
  }

  // Lets the toolkit see a server time stamp (a property change on the
  // owner's window), as any user action would.
  void Stamp() {
    XtAddEventHandler(owner_, PropertyChangeMask, False, NoteProperty, nullptr);
    // Replacing the property with the same value still produces a PropertyNotify event, and that
    // event carries the server's time.
    XChangeProperty(x_.display, XtWindow(owner_), XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>("x"), 1);
    Pump();
  }
  void Pump() {
    // Waits until the server has handled the requests sent so far, so the events they cause are
    // already queued when the loop below drains them. XtAppPending does not block, so the loop
    // ends once nothing is left.
    XSync(x_.display, False);
    while (XtAppPending(x_.app)) XtAppProcessEvent(x_.app, XtIMAll);
  }

  // Runs xclip to paste PRIMARY while this process serves the request.
  std::string Xclip(const std::vector<std::string> &extra) {
    int out[2];
    if (pipe(out) != 0) return "<pipe>";
    pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      std::vector<const char *> argv = {"xclip", "-o", "-selection", "primary"};
      for (const std::string &e : extra) argv.push_back(e.c_str());
      // execvp finds the end of the arguments by this null pointer.
      argv.push_back(nullptr);
      execvp("xclip", const_cast<char *const *>(argv.data()));
      // Reached only if xclip could not be started. _exit skips the exit handlers and buffered
      // output copied from the parent, and 127 makes the status check at the end fail.
      _exit(127);
    }
    close(out[1]);
    // A blocking read would hang both sides: xclip writes nothing until this process answers its
    // selection request. With O_NONBLOCK an empty pipe gives -1 and a closed one gives 0, and
    // either ends the read loops.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    std::string text;
    int status = -1;
    // Each look serves pending requests, empties the pipe so that xclip cannot stall on a full
    // one, and then checks for the child's end without blocking.
    velo_test::Wait("xclip's end").every(5).quiet().until([&] {
      while (XtAppPending(x_.app)) XtAppProcessEvent(x_.app, XtIMAll);
      char buffer[512];
      ssize_t n;
      while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
      return waitpid(pid, &status, WNOHANG) == pid;
    });
    // xclip may write its last bytes and exit between the read and the waitpid of one look, so the
    // pipe is read once more after the child has ended.
    char buffer[512];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
    close(out[0]);
    // If the wait gave up before the child ended, status is still -1, which WIFEXITED does not
    // take for a normal exit, so a timeout fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xclip status " << status;
    return text;
  }

  // The defaults stand for no answer. A type of None after Convert means that the peer could not
  // connect, the wait ran out or the owner refused the target.
  struct Reply {
    Atom type = None;
    int format = 0;
    std::vector<unsigned char> bytes;
    unsigned long items = 0;
  };
  // Asks for PRIMARY as `target` from a second connection.
  Reply Convert(const char *target_name) {
    Reply reply;
    Display *peer = XOpenDisplay(nullptr);
    if (peer == nullptr) return reply;
    Window window = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 1, 1, 0, 0, 0);
    Atom target = XInternAtom(peer, target_name, False);
    Atom property = XInternAtom(peer, "VELO_TEST_SEL", False);
    XConvertSelection(peer, XA_PRIMARY, target, property, window, CurrentTime);
    // Pump() syncs only the owner's connection, so the request on the peer's connection is pushed
    // out here before the wait begins.
    XFlush(peer);
    XEvent event;
    // Owner and requestor live in one thread: each look first lets the owner answer, then checks
    // whether the answer has reached the peer.
    const bool answered = velo_test::Wait("the owner's answer").every(5).quiet().until([&] {
      Pump();
      return XCheckTypedWindowEvent(peer, window, SelectionNotify, &event);
    });
    if (answered) {
      unsigned char *data = nullptr;
      unsigned long after = 0;
      // The length is counted in 32-bit units, so up to 4 MiB is read. Passing True deletes the
      // property after a complete read, which is how a requestor tells the owner that the data was
      // taken.
      XGetWindowProperty(peer, window, property, 0, 1 << 20, True, AnyPropertyType, &reply.type,
                         &reply.format, &reply.items, &after, &data);
      if (data != nullptr) {
        // Xlib hands out format 32 items as longs, whatever the size of a long. Where it has 8
        // bytes, a reply of 4 atoms fills 32 bytes; format 8 gives 1 byte an item.
        size_t unit = reply.format == 32 ? sizeof(long) : reply.format / 8;
        reply.bytes.assign(data, data + reply.items * unit);
        XFree(data);
      }
    }
    XCloseDisplay(peer);
    return reply;
  }

  velo_test::XtTestApp x_;
  Widget shell_ = nullptr, owner_ = nullptr;
};

TEST_F(Selection, OtherClientPastesJoinedStrings) {
  g_strings = {"a", "b", "c"};
  ASSERT_EQ(sel_ownSelect(owner_, nullptr, Lose, Fill), 1);
  EXPECT_EQ(Xclip({}), "a b c");
  g_strings = {"made", "afresh"};  // each request runs the fill routine again
  EXPECT_EQ(Xclip({}), "made afresh");
  EXPECT_EQ(g_lost_calls, 0);
}

TEST_F(Selection, TextTargetsGetTextTypedAsTarget) {
  g_strings = {"a", "b", "c"};
  ASSERT_EQ(sel_ownSelect(owner_, nullptr, Lose, Fill), 1);
  for (const char *target : {"STRING", "UTF8_STRING", "SOMETHING_ELSE"}) {
    Reply r = Convert(target);
    // Atoms belong to the server, not to a connection, so the type the peer received can be
    // compared with a name interned on the owner's display.
    EXPECT_EQ(r.type, XInternAtom(x_.display, target, False)) << target;
    EXPECT_EQ(r.format, 8);
    // Three letters and two blanks; the terminating zero is not part of the selection.
    EXPECT_EQ(r.items, 5u);
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "a b c");
  }
  // An empty list still has to be answered as typed text of zero items. A refusal would leave the
  // type at None instead.
  g_strings = {};
  Reply empty = Convert("STRING");
  EXPECT_EQ(empty.type, XA_STRING);
  EXPECT_EQ(empty.format, 8);
  EXPECT_EQ(empty.items, 0u);
}

TEST_F(Selection, TargetsAndTimestampAnsweredProperly) {
  g_strings = {"x"};
  Time before = XtLastTimestampProcessed(x_.display);
  // Zero is CurrentTime, which would make the comparisons with the answered time meaningless.
  ASSERT_NE(before, 0u);
  ASSERT_EQ(sel_ownSelect(owner_, nullptr, Lose, Fill), 1);
  std::string names = Xclip({"-t", "TARGETS"});
  for (const char *name : {"TARGETS\n", "TIMESTAMP\n", "STRING\n", "TEXT\n"})
    EXPECT_NE(names.find(name), std::string::npos) << names;
  Reply targets = Convert("TARGETS");
  EXPECT_EQ(targets.type, XA_ATOM);
  EXPECT_EQ(targets.format, 32);
  // The name search above would also accept a longer name ending in "TEXT"; the exact count rules
  // out additional targets.
  EXPECT_EQ(targets.items, 4u);
  Reply stamp = Convert("TIMESTAMP");
  EXPECT_EQ(stamp.type, XA_INTEGER);
  EXPECT_EQ(stamp.format, 32);
  ASSERT_EQ(stamp.items, 1u);
  EXPECT_EQ(static_cast<Time>(*reinterpret_cast<const long *>(stamp.bytes.data())), before);

  // The toolkit answers a peer's TIMESTAMP itself, so the converter's own
  // answer is checked directly, as a caller converting in-process gets it.
  Atom selection = XA_PRIMARY, target = XInternAtom(x_.display, "TIMESTAMP", False), type = None;
  XtPointer value = nullptr;
  unsigned long length = 0;
  int format = 0;
  ASSERT_TRUE(sel_convert(owner_, &selection, &target, &type, &value, &length, &format));
  EXPECT_EQ(type, XA_INTEGER);
  EXPECT_EQ(format, 32);
  // The length counts items, not bytes: one long.
  ASSERT_EQ(length, 1u);
  EXPECT_EQ(static_cast<Time>(*static_cast<const long *>(value)), before);
  // Called directly, the converter leaves its value to the caller to free.
  XtFree(static_cast<char *>(value));
}

TEST_F(Selection, RefusedOwnershipCallsLose) {
  // Another client takes PRIMARY later than the last time this one saw.
  Display *peer = XOpenDisplay(nullptr);
  ASSERT_NE(peer, nullptr);
  Window window = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 1, 1, 0, 0, 0);
  // The server's clock, read from a property change, until it has gone past
  // the toolkit's last time stamp.
  XSelectInput(peer, window, PropertyChangeMask);
  const Time seen = XtLastTimestampProcessed(x_.display);
  Time now = seen;
  // Server time runs in milliseconds, so several changes can carry the same stamp; the loop
  // repeats until the stamp is strictly later than the one seen, with a bound against a clock that
  // stands still.
  for (int looks = 0; looks < 100000 && now <= seen; ++looks) {
    // Appending zero bytes leaves the property's contents alone but still raises the event.
    XChangeProperty(peer, window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(peer, window, PropertyChangeMask, &event);
    now = event.xproperty.time;
  }
  ASSERT_GT(now, seen);
  XSetSelectionOwner(peer, XA_PRIMARY, window, now);
  // The two connections have no order between them, so the peer's claim must have reached the
  // server before the owner makes its own. The server then ignores the owner's claim, because its
  // time is earlier than the selection's last change.
  XSync(peer, False);
  EXPECT_EQ(sel_ownSelect(owner_, nullptr, Lose, Fill), 0);
  EXPECT_EQ(g_lost, owner_);
  EXPECT_EQ(g_lost_calls, 1);
  EXPECT_EQ(XGetSelectionOwner(x_.display, XA_PRIMARY), window);
  XCloseDisplay(peer);
}

TEST(SelectionList, GetSelectionCollectsWhatTheRoutineAdds) {
  g_strings = {"one", "two"};
  // Fill ignores its widget, so a null one will do here.
  char **list = sel_getSelection(nullptr, Fill);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list[0], "one");
  EXPECT_STREQ(list[1], "two");
  tlist_free(list);
  sel_addString("outside a fill: dropped");  // no list is being filled
}

}  // namespace
