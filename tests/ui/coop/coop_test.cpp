// Coop set protocol between real X clients on one Xvfb: the test process is
// one member, coop_member processes are the others. Guards joining (refusal,
// dead members, races with other clients), message delivery both ways,
// property-name recycling, broadcast, and the receiver's defences.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/Xatom.h>
#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "coop.h"
#include "coop/coop_internal.h"
#include "support/msgtable_rows.h"
#include "support/process.h"
#include "support/scoped_env.h"
#include "support/wait.h"
#include "support/xdrive.h"
#include "support/xtapp.h"

namespace {

const char kSet[] = "T7";
const char kHost[] = "0x2a";

std::string PropName(const std::string &cls) { return std::string(kSet) + "." + kHost + ".0:" + cls; }

// ---------------------------------------------------------------------------
// Messages received by the test process.
struct Received {
  std::string kind;
  bool has_args;
  std::string args;
  long value;
};
std::vector<Received> g_received;

int Record(XClientMessageEvent *event, const char *kind, const char *args) {
  g_received.push_back({kind, args != nullptr, args ? args : "", event->data.l[2]});
  return 0;
}

XtAppContext g_coop_app = nullptr;

void Pump() {
  if (!g_coop_app) return;
  while (XtAppPending(g_coop_app)) XtAppProcessEvent(g_coop_app, XtIMAll);
}

// ---------------------------------------------------------------------------
// One coop_member process driven through its standard input.
class Member {
 public:
  Member() {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      execl(VELO_COOP_MEMBER, "coop_member", static_cast<char *>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
    Expect("ready");
  }
  ~Member() {
    if (to_ >= 0) close(to_);  // the member ends on end of input
    if (pid_ > 0) {
      velo_test::Wait("the member's end", 5000).every(50).quiet().until(
          [&] { return waitpid(pid_, nullptr, WNOHANG) != 0; });
      if (kill(pid_, 0) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    if (from_ >= 0) close(from_);
  }
  Member(const Member &) = delete;
  Member &operator=(const Member &) = delete;

  void Send(const std::string &line) {
    std::string l = line + "\n";
    ASSERT_EQ(write(to_, l.data(), l.size()), ssize_t(l.size()));
  }

  // The first line beginning with prefix; the test process keeps dispatching
  // its own events meanwhile unless pump is false. "" on timeout.
  std::string Expect(const std::string &prefix, bool pump = true, int timeout_ms = velo_test::kHangMs) {
    std::string found;
    auto take = [&] {
      for (auto it = lines_.begin(); it != lines_.end(); ++it) {
        if (it->compare(0, prefix.size(), prefix) == 0) {
          found = *it;
          lines_.erase(it);
          return true;
        }
      }
      return false;
    };
    bool ended = false;
    velo_test::Wait("a member's line " + prefix, timeout_ms).waking_on(from_).quiet().until([&] {
      if (take()) return true;
      pollfd p = {from_, POLLIN, 0};
      if (poll(&p, 1, 0) > 0) {
        char buf[65536];
        ssize_t n = read(from_, buf, sizeof buf);
        if (n <= 0) return ended = true;
        partial_.append(buf, size_t(n));
        size_t nl;
        while ((nl = partial_.find('\n')) != std::string::npos) {
          lines_.push_back(partial_.substr(0, nl));
          partial_.erase(0, nl + 1);
        }
        if (take()) return true;
      }
      if (pump) Pump();
      return false;
    });
    return ended ? "" : found;
  }

  std::string Call(const std::string &line, const std::string &reply, bool pump = true) {
    Send(line);
    return Expect(reply, pump);
  }

  // Joins (or joins send-only); returns the status and keeps the comm window.
  int Join(const std::string &cls, bool send_only = false) {
    std::string r = Call((send_only ? "joinso " : "join ") + cls, "join ");
    int st = -1;
    unsigned long w = 0;
    std::sscanf(r.c_str(), "join %d %lx", &st, &w);
    window_ = Window(w);
    return st;
  }
  Window window() const { return window_; }

  // Ends the process without leaving: it stays listed as a dead member.
  void Exit() {
    Send("exit");
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  Window window_ = None;
  int to_ = -1, from_ = -1;
  std::string partial_;
  std::deque<std::string> lines_;
};

// ---------------------------------------------------------------------------
// Runs a step after every Xlib call of the test's connection until the step
// says it is done: lets another client act between two requests of a Coop
// operation.
std::function<bool()> g_hook_step;
bool g_hook_busy = false;

int AfterHook(Display *d) {
  if (g_hook_busy || !g_hook_step) return 0;
  g_hook_busy = true;
  XSync(d, False);
  if (g_hook_step()) g_hook_step = nullptr;
  g_hook_busy = false;
  return 0;
}

class CoopX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xt_.ok());
    g_coop_app = xt_.app;
    dpy_ = xt_.display;
    top_ = xt_.top;
    aux_ = XOpenDisplay(nullptr);
    ASSERT_NE(aux_, nullptr);
    root_ = DefaultRootWindow(dpy_);
    static const CoopMessageEntry kinds[] = {
        {"OPEN", Record}, {"HELLO", Record}, {"MSG", Record}, {nullptr, nullptr}};
    CoopRegisterMessages(kinds);
    // Sends that may start a member need a start command for the class.
    static const CoopClassEntry classes[] = {{"Viewer", "exit 1"}, {nullptr, nullptr}};
    CoopRegisterClasses(classes);
    g_received.clear();
  }
  void TearDown() override {
    XSetAfterFunction(dpy_, nullptr);
    g_hook_step = nullptr;
    if (aux_) XCloseDisplay(aux_);
    g_coop_app = nullptr;
  }

  CoopStatus JoinSelf(const char *cls, bool send_only = false) {
    comm_ = nullptr;
    CoopStatus st = send_only ? CoopJoinSendOnly(top_, &comm_, cls, nullptr)
                              : CoopJoin(top_, &comm_, cls, nullptr);
    XSync(dpy_, False);
    return st;
  }
  Window Own() const { return comm_ ? XtWindow(comm_) : None; }

  // Joins with g_hook_step run between the join's requests; the hook must
  // act, and a failed join leaves no comm shell.
  void JoinUnderHook(const char *cls, CoopStatus want) {
    XSetAfterFunction(dpy_, AfterHook);
    EXPECT_EQ(JoinSelf(cls), want);
    XSetAfterFunction(dpy_, nullptr);
    EXPECT_EQ(g_hook_step, nullptr);  // the hook did act
    CoopMember m = {None, cls};
    EXPECT_EQ(CoopSendMessage(&m, "OPEN", nullptr, 0, nullptr, 0), CoopBadState);
  }

  // The class property as another client sees it; empty when absent.
  std::vector<Window> ClassProp(const std::string &cls) {
    XSync(dpy_, False);
    std::vector<Window> out;
    Atom a = XInternAtom(aux_, PropName(cls).c_str(), True);
    if (a == None) return out;
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(aux_, root_, a, 0, 1000, False, AnyPropertyType, &type, &format, &n,
                           &after, &data) == Success &&
        type == XA_WINDOW) {
      for (unsigned long i = 0; i < n; ++i) out.push_back(Window(reinterpret_cast<long *>(data)[i]));
    }
    if (data) XFree(data);
    return out;
  }

  void SetClassProp(const std::string &cls, const std::vector<Window> &list) {
    std::vector<long> v(list.begin(), list.end());
    XChangeProperty(aux_, root_, XInternAtom(aux_, PropName(cls).c_str(), False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<unsigned char *>(v.data()), int(v.size()));
    XSync(aux_, False);
  }

  // Names of the COOP_MESSAGE<n> properties on a window.
  std::vector<std::string> MessageProps(Window w) {
    XSync(dpy_, False);
    std::vector<std::string> out;
    int n = 0;
    Atom *atoms = XListProperties(aux_, w, &n);
    for (int i = 0; i < n; ++i) {
      char *name = XGetAtomName(aux_, atoms[i]);
      if (std::strncmp(name, "COOP_MESSAGE", 12) == 0 && name[12]) out.push_back(name);
      XFree(name);
    }
    if (atoms) XFree(atoms);
    std::sort(out.begin(), out.end());
    return out;
  }

  bool Exists(Window w) {
    XErrorHandler old = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    XWindowAttributes a;
    Status ok = XGetWindowAttributes(aux_, w, &a);
    XSetErrorHandler(old);
    return ok != 0;
  }

  // A window id that no longer exists.
  Window DeadWindow() {
    Window w = XCreateSimpleWindow(aux_, root_, 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(aux_, w);
    XSync(aux_, False);
    return w;
  }

  // A live window that carries a class, as a member's comm window would.
  Window FakeMember(const std::string &cls) {
    Window w = XCreateSimpleWindow(aux_, root_, 0, 0, 1, 1, 0, 0, 0);
    XChangeProperty(aux_, w, XInternAtom(aux_, "COOP_APP_CLASS", False), XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(cls.data()),
                    int(cls.size()));
    XSync(aux_, False);
    return w;
  }

  template <class Pred>
  bool PumpUntil(Pred done, int timeout_ms = velo_test::kHangMs) {
    return velo_test::Wait("the events awaited", timeout_ms)
        .waking_on(ConnectionNumber(dpy_))
        .quiet()
        .until([&] {
          if (done()) return true;
          Pump();
          return false;
        });
  }

  velo_test::XtTestApp xt_{"CoopTest"};
  Display *dpy_ = nullptr;
  Display *aux_ = nullptr;
  Window root_ = None;
  Widget top_ = nullptr;
  Widget comm_ = nullptr;

  // Takes the next client message without dispatching it.
  bool NextClientMessage(XEvent *event, int timeout_ms = velo_test::kHangMs) {
    return velo_test::Wait("a client message", timeout_ms)
        .waking_on(ConnectionNumber(dpy_))
        .quiet()
        .until([&] {
          while (XPending(dpy_)) {
            XNextEvent(dpy_, event);
            if (event->type == ClientMessage) return true;
            XtDispatchEvent(event);
          }
          return false;
        });
  }
};

// Every test process reads the set name once, at its first use.
class CoopEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("ZEP_COOP_SET", kSet, 1);
    setenv("SYSUTL_HOSTID", kHost, 1);
  }
};
const auto *const g_env = ::testing::AddGlobalTestEnvironment(new CoopEnv);

}  // namespace

// ---------------------------------------------------------------------------
// Names and status texts (no display needed).

TEST(CoopNames, HostIdFormsAndCutAt100) {
  struct Row {
    const char *host;
    const char *want;
  } rows[] = {
      {"0x2a", "T7.0x2a.0:Help"},
      {"42", "T7.0x2a.0:Help"},
      {"4294967295", "T7.0xffffffff.0:Help"},
      {"0", "T7.0x0.0:Help"},
  };
  for (const Row &r : rows) {
    velo_test::ScopedEnv host("SYSUTL_HOSTID", r.host);
    EXPECT_STREQ(CoopMakePropName("Help"), r.want) << r.host;
  }
  EXPECT_STREQ(CoopMakePropName(""), "T7.0x2a.0:");

  // Past 100 characters the name is cut, so such classes share a property.
  std::string a(120, 'a'), b = a;
  b[110] = 'b';
  std::string name_a = CoopMakePropName(a.c_str());
  EXPECT_EQ(name_a.size(), 100u);
  EXPECT_EQ(name_a, PropName(a).substr(0, 100));
  EXPECT_EQ(name_a, std::string(CoopMakePropName(b.c_str())));
}

TEST(CoopNames, UnsetSetIsDefaultAndReadOnce) {
  velo_test::ScopedEnv unset("ZEP_COOP_SET", nullptr);
  EXPECT_STREQ(CoopMakePropName("Help"), "DEF_COOP.0x2a.0:Help");
  velo_test::ScopedEnv later("ZEP_COOP_SET", "Later");
  EXPECT_STREQ(CoopMakePropName("Help"), "DEF_COOP.0x2a.0:Help");
}

TEST(CoopNames, EmptySetStillCounts) {
  velo_test::ScopedEnv empty("ZEP_COOP_SET", "");
  EXPECT_STREQ(CoopMakePropName("Help"), ".0x2a.0:Help");
}

TEST(CoopNames, AbortClassIsMadeAndRegisteredOnce) {
  auto host =
      std::make_unique<velo_test::ScopedEnv>("SYSUTL_HOSTID", "0xffffffff");  // printed signed
  velo_test::ScopedEnv home("VELO_HOME", "/opt/t7");
  const char *cls = CoopGetAbortClass();
  EXPECT_STREQ(cls, "Abort--1");
  void **cell = nullptr;
  ASSERT_TRUE(hash_str_lookup(g_coop.ClassHash, "Abort--1", nullptr, &cell));
  EXPECT_STREQ(static_cast<const char *>(*cell), "#! /bin/csh -f\nexec /opt/t7/bin/xquelch");

  // A later call returns the same text and does not register again.
  static const CoopClassEntry mine[] = {{"Abort--1", "mine"}, {nullptr, nullptr}};
  CoopRegisterClasses(mine);
  host.reset();
  EXPECT_EQ(CoopGetAbortClass(), cls);
  EXPECT_STREQ(cls, "Abort--1");
  ASSERT_TRUE(hash_str_lookup(g_coop.ClassHash, "Abort--1", nullptr, &cell));
  EXPECT_STREQ(static_cast<const char *>(*cell), "mine");
}

TEST(CoopNames, StatusTexts) {
  const char *names[] = {"CoopSuccess",   "CoopReject",     "CoopNoManager", "CoopNoClient",
                         "CoopTimeout",   "CoopAbort",      "CoopBadState",  "CoopBadManager",
                         "CoopSendError", "CoopBadMessage", "CoopBadClass",  "CoopProtoError"};
  for (unsigned i = 0; i < 12; ++i) EXPECT_STREQ(CoopStrError(i), names[i]);
  EXPECT_STREQ(CoopStrError(12), "invalid CoopStatus");
  EXPECT_STREQ(CoopStrError(UINT_MAX), "invalid CoopStatus");
  EXPECT_STREQ(CoopStatusStrings[13], "this should never be printed!!!");
  EXPECT_STREQ(CoopStatusStrings[14], "this should never be printed!!!");
  EXPECT_EQ(CoopStatusStrings[15], nullptr);
  EXPECT_EQ(CoopGetAttributes(), 2);

  EXPECT_EQ(_coop_ui_msg_table.set, 109);
  EXPECT_STREQ(_coop_ui_msg_table.component, "ui/coop");
  const velo_test::MsgRow rows[] = {
#define MSG VELO_TEST_MSG_ROW
#include "coop_msg.def"
#undef MSG
  };
  velo_test::ExpectRows(_coop_ui_msg_table, rows);
}

TEST(CoopNames, BeforeJoinNothingIsSent) {
  CoopMember m = {Window(5), "Viewer"};
  EXPECT_EQ(CoopSend(&m, "OPEN", "a", 0, nullptr), CoopBadState);
  EXPECT_EQ(CoopSendMessage(&m, "OPEN", nullptr, 0, nullptr, 0), CoopBadState);
  EXPECT_EQ(CoopBroadcast("OPEN", nullptr, 0), CoopBadState);
  EXPECT_EQ(CoopGetAttributes(), 2);
  CoopBreak();  // nothing to leave

  // The lookup refuses a missing class, and an unregistered one when it may start.
  CoopMember none = {None, nullptr};
  EXPECT_EQ(CoopGetWin(&none, 1), CoopBadClass);
  EXPECT_EQ(CoopGetWin(&m, 1), CoopNoManager);
}

// ---------------------------------------------------------------------------
// Joining and leaving.

TEST_F(CoopX, FirstMemberIsListedAloneUnderTheSetName) {
  ASSERT_EQ(JoinSelf("Viewer"), CoopSuccess);
  ASSERT_NE(comm_, nullptr);
  EXPECT_STREQ(XtName(comm_), "coopComm");
  EXPECT_EQ(ClassProp("Viewer"), std::vector<Window>{Own()});

  // The comm window carries the class, without a terminating zero.
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char *data = nullptr;
  XGetWindowProperty(aux_, Own(), XInternAtom(aux_, "COOP_APP_CLASS", False), 0, 64, False,
                     XA_STRING, &type, &format, &n, &after, &data);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(data), n), "Viewer");
  XFree(data);

  // Other tools see the property under the name the set uses.
  FILE *p = popen("xprop -root 2>&1", "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
  pclose(p);
  EXPECT_NE(out.find(PropName("Viewer") + "(WINDOW)"), std::string::npos) << out;

  // Joining again under another class cannot find itself: refused, shell gone.
  EXPECT_EQ(JoinSelf("Editor"), CoopReject);
  CoopMember m = {None, "Viewer"};
  EXPECT_EQ(CoopSendMessage(&m, "OPEN", nullptr, 0, nullptr, 0), CoopBadState);
}

TEST_F(CoopX, LiveMemberAheadRefusesAndDeadOnesArePassedOver) {
  Member first;
  ASSERT_EQ(first.Join("Viewer"), CoopSuccess);
  Window w1 = first.window();

  EXPECT_EQ(JoinSelf("Viewer"), CoopReject);
  std::vector<Window> listed = ClassProp("Viewer");
  ASSERT_EQ(listed.size(), 2u);  // the refused window stays appended
  EXPECT_EQ(listed[0], w1);
  CoopMember m = {None, "Viewer"};
  EXPECT_EQ(CoopSendMessage(&m, "OPEN", nullptr, 0, nullptr, 0), CoopBadState);

  // Once the first member's process is gone, its window is dead.
  first.Exit();
  ASSERT_TRUE(PumpUntil([&] { return !Exists(w1); }));
  Member second;
  ASSERT_EQ(second.Join("Viewer"), CoopSuccess);
  EXPECT_EQ(ClassProp("Viewer"), std::vector<Window>{second.window()});
}

TEST_F(CoopX, DeadWindowsAheadAreSkippedInBatchesOfFour) {
  // {dead windows listed before the join, property length after it}: the
  // property is rewritten only when this window shares its batch.
  struct Row {
    int dead;
    size_t after;
  } rows[] = {{1, 1}, {3, 1}, {4, 5}, {5, 1}, {8, 9}, {11, 1}};
  for (const Row &r : rows) {
    std::string cls = "Dead" + std::to_string(r.dead);
    std::vector<Window> dead;
    for (int i = 0; i < r.dead; ++i) dead.push_back(DeadWindow());
    SetClassProp(cls, dead);
    ASSERT_EQ(JoinSelf(cls.c_str()), CoopSuccess) << cls;
    std::vector<Window> listed = ClassProp(cls);
    EXPECT_EQ(listed.size(), r.after) << cls;
    EXPECT_EQ(listed.back(), Own()) << cls;
    CoopBreak();
    EXPECT_TRUE(ClassProp(cls).empty()) << cls;
  }
}

TEST_F(CoopX, SendOnlyClientIsNeverFound) {
  Member so;
  ASSERT_EQ(so.Join("Viewer", true), CoopSuccess);
  EXPECT_TRUE(ClassProp("Viewer").empty());

  ASSERT_EQ(JoinSelf("Desk"), CoopSuccess);
  CoopMember m = {None, "Viewer"};
  EXPECT_EQ(CoopSendMessage(&m, "OPEN", "x", 0, nullptr, 0), CoopNoClient);
  EXPECT_EQ(m.window, None);

  // It can still send.
  EXPECT_EQ(so.Call("send Desk 5 HELLO hi", "sent "), "sent 0");
  ASSERT_TRUE(PumpUntil([] { return !g_received.empty(); }));
  EXPECT_EQ(g_received[0].kind, "HELLO");
  EXPECT_EQ(g_received[0].args, "hi");
  EXPECT_EQ(g_received[0].value, 5);
}

TEST_F(CoopX, BreakDeletesThePropertyWithAnotherLiveMemberListed) {
  ASSERT_EQ(JoinSelf("Viewer"), CoopSuccess);
  Window other = FakeMember("Viewer");
  SetClassProp("Viewer", {Own(), other});
  CoopBreak();
  EXPECT_TRUE(ClassProp("Viewer").empty());
  CoopMember m = {None, "Viewer"};
  EXPECT_EQ(CoopSendMessage(&m, "OPEN", nullptr, 0, nullptr, 0), CoopBadState);
}

TEST_F(CoopX, PropertyDeletedBetweenAppendAndReadIsAProtocolError) {
  Atom prop = XInternAtom(aux_, PropName("Viewer").c_str(), False);
  Display *aux = aux_;
  Window root = root_;
  g_hook_step = [aux, root, prop] {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *data = nullptr;
    XGetWindowProperty(aux, root, prop, 0, 1, False, AnyPropertyType, &type, &format, &n, &after,
                       &data);
    if (data) XFree(data);
    if (type == None) return false;
    XDeleteProperty(aux, root, prop);  // another member's CoopBreak
    XSync(aux, False);
    return true;
  };
  JoinUnderHook("Viewer", CoopProtoError);
}

// Another member cuts the property to its own window while this join is
// past its first batch: the next batch lies past the end (BadValue), and the
// join is refused instead of the process dying of the X error.
TEST_F(CoopX, PropertyCutBetweenBatchesRefusesTheJoin) {
  std::vector<Window> dead;
  for (int i = 0; i < 5; ++i) dead.push_back(DeadWindow());
  SetClassProp("Viewer", dead);
  Window member = FakeMember("Viewer");
  Atom prop = XInternAtom(aux_, PropName("Viewer").c_str(), False);
  Display *aux = aux_;
  Window root = root_;
  g_hook_step = [aux, root, prop, member] {
    // The liveness probes of the first batch run under badWindowHandler.
    XErrorHandler current = XSetErrorHandler(nullptr);
    XSetErrorHandler(current);
    if (current != badWindowHandler) return false;
    long only = long(member);
    XChangeProperty(aux, root, prop, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&only), 1);
    XSync(aux, False);
    return true;
  };
  JoinUnderHook("Viewer", CoopReject);
  EXPECT_EQ(ClassProp("Viewer"), std::vector<Window>{member});
}

namespace {
std::string g_trace;
void CaptureTrace(void *, char *text) { g_trace += text; }
}  // namespace

TEST_F(CoopX, JoinTracesByLevel) {
  imsg_redirect_proc_t procs[IMSG_KIND_COUNT] = {};
  procs[IMSG_TRACE] = CaptureTrace;
  imsg_set_redirect_procs(procs, IMSG_KIND_COUNT, nullptr);
  velo_test::ScopedEnv trace("IMSG_TRACE", "ui/coop:4");

  // Verbosity 3 opens levels up to 3 only.
  velo_test::ScopedEnv verbosity("IMSG_VERBOSITY", "3");
  ASSERT_EQ(JoinSelf("Desk"), CoopSuccess);
  EXPECT_NE(g_trace.find("/\\--- CoopJoinExec entered\n"
                         "Attempting to CoopJoin() as class \"Desk\"\n"),
            std::string::npos)
      << g_trace;
  EXPECT_NE(g_trace.find("Successfully joined coop set.\n\\/--- CoopJoinExec returning\n"),
            std::string::npos);
  EXPECT_EQ(g_trace.find("CoopMakePropName returning"), std::string::npos);

  g_trace.clear();
  setenv("IMSG_VERBOSITY", "4", 1);  // verbosity's scope puts back the value before it
  EXPECT_EQ(JoinSelf("Other"), CoopReject);
  EXPECT_NE(g_trace.find("CoopMakePropName returning \"T7.0x2a.0:Other\"\n"), std::string::npos);
  EXPECT_NE(g_trace.find("Appended to property( T7.0x2a.0:Other )\n Window ID = "),
            std::string::npos);
  EXPECT_NE(g_trace.find("Returning status: CoopReject\n"), std::string::npos);
  imsg_set_redirect_procs(nullptr, 0, nullptr);
}

TEST_F(CoopX, ClassPropertyOfAnotherTypeIsAProtocolError) {
  // Another client left a text under the class property's name.
  XChangeProperty(aux_, root_, XInternAtom(aux_, PropName("Viewer").c_str(), False), XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char *>("junk"), 4);
  XSync(aux_, False);
  EXPECT_EQ(JoinSelf("Viewer"), CoopProtoError);
  CoopMember m = {None, "Viewer"};
  EXPECT_EQ(CoopSendMessage(&m, "OPEN", nullptr, 0, nullptr, 0), CoopBadState);
}

// ---------------------------------------------------------------------------
// Messages.

TEST_F(CoopX, MessagesGoBothWaysWithArgumentsIntact) {
  ASSERT_EQ(JoinSelf("Desk"), CoopSuccess);
  Member m;
  ASSERT_EQ(m.Join("Viewer"), CoopSuccess);
  Window mw = m.window();

  struct Row {
    const char *kind;
    const char *args;
    int value;
    const char *line;
  } rows[] = {
      {"OPEN", "a:b", 7, "recv OPEN 7 =a:b"},
      {"HELLO", nullptr, 0, "recv HELLO 0 -"},
      {"MSG", "", -1, "recv MSG -1 ="},
      {"MSG", "with spaces : and colons:", 2, "recv MSG 2 =with spaces : and colons:"},
  };
  for (const Row &r : rows) {
    CoopMember to = {None, "Viewer"};
    ASSERT_EQ(CoopSend(&to, r.kind, r.args, r.value, nullptr), CoopSuccess) << r.line;
    EXPECT_EQ(to.window, mw);
    EXPECT_EQ(m.Expect("recv "), r.line);
  }

  EXPECT_EQ(m.Call("send Desk 3 OPEN x:y:z", "sent ", false), "sent 0");
  // The member blocks until the test took both.
  EXPECT_EQ(m.Call("sendb Desk 0 HELLO", "sent ", false), "sent 0");
  ASSERT_TRUE(PumpUntil([] { return g_received.size() == 2; }));
  EXPECT_EQ(g_received[0].kind, "OPEN");
  EXPECT_TRUE(g_received[0].has_args);
  EXPECT_EQ(g_received[0].args, "x:y:z");
  EXPECT_EQ(g_received[0].value, 3);
  EXPECT_EQ(g_received[1].kind, "HELLO");
  EXPECT_FALSE(g_received[1].has_args);
  EXPECT_EQ(m.Expect("blocked"), "blocked");
}

TEST_F(CoopX, MessagePropertyNamesAreRecycled) {
  ASSERT_EQ(JoinSelf("Desk"), CoopSuccess);
  Member m;
  ASSERT_EQ(m.Join("Viewer"), CoopSuccess);
  Window mw = m.window();
  using Names = std::vector<std::string>;

  // The test does not dispatch while it looks, so the messages stay unread.
  // The member blocks before the test takes anything, so it sees each deletion.
  ASSERT_EQ(m.Call("sendb Desk 0 MSG one", "sent ", false), "sent 0");
  EXPECT_EQ(MessageProps(mw), Names{"COOP_MESSAGE1"});
  ASSERT_TRUE(PumpUntil([] { return g_received.size() == 1; }));
  EXPECT_EQ(m.Expect("blocked"), "blocked");
  EXPECT_TRUE(MessageProps(mw).empty());

  ASSERT_EQ(m.Call("send Desk 0 MSG two", "sent ", false), "sent 0");
  EXPECT_EQ(MessageProps(mw), Names{"COOP_MESSAGE1"});
  ASSERT_EQ(m.Call("sendb Desk 0 MSG three", "sent ", false), "sent 0");
  EXPECT_EQ(MessageProps(mw), (Names{"COOP_MESSAGE1", "COOP_MESSAGE2"}));
  ASSERT_TRUE(PumpUntil([] { return g_received.size() == 3; }));
  EXPECT_EQ(g_received[1].args, "two");
  EXPECT_EQ(g_received[2].args, "three");
  EXPECT_EQ(m.Expect("blocked"), "blocked");
  EXPECT_TRUE(MessageProps(mw).empty());
}

TEST_F(CoopX, ReceiverRefusesStrayAndStaleAnnouncements) {
  ASSERT_EQ(JoinSelf("Desk"), CoopSuccess);
  Member m;
  ASSERT_EQ(m.Join("Viewer"), CoopSuccess);
  Window mw = m.window();

  // A kind without a callback: 9, but the property is still taken.
  ASSERT_EQ(m.Call("sendb Desk 0 NOPE x", "sent ", false), "sent 0");
  XEvent ev;
  ASSERT_TRUE(NextClientMessage(&ev));
  EXPECT_EQ(CoopDispatchMessage(&ev), CoopBadMessage);
  EXPECT_TRUE(MessageProps(mw).empty());
  EXPECT_EQ(m.Expect("blocked"), "blocked");

  // A property of the test's own that no stray message may delete.
  Window scratch = XCreateSimpleWindow(dpy_, root_, 0, 0, 1, 1, 0, 0, 0);
  Atom keep = XInternAtom(dpy_, "KEEP_ME", False);
  XChangeProperty(dpy_, scratch, keep, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>("x"), 1);
  Atom coop = XInternAtom(dpy_, "COOP_MESSAGE", False);
  Atom other = XInternAtom(dpy_, "WM_PROTOCOLS", False);
  struct Row {
    const char *what;
    Atom type;
    int format;
    Window window;
    Atom prop;
    CoopStatus want;
  } rows[] = {
      {"foreign type", other, 32, scratch, keep, CoopProtoError},
      {"format 8", coop, 8, scratch, keep, CoopProtoError},
      {"property gone", coop, 32, mw, XInternAtom(dpy_, "COOP_MESSAGE77", False), CoopProtoError},
      {"sender gone", coop, 32, DeadWindow(), keep, CoopBadMessage},
      {"no such atom", coop, 32, scratch, Atom(0x7ffffff), CoopBadMessage},
  };
  for (const Row &r : rows) {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.display = dpy_;
    e.xclient.window = Own();
    e.xclient.message_type = r.type;
    e.xclient.format = r.format;
    e.xclient.data.l[0] = long(r.window);
    e.xclient.data.l[1] = long(r.prop);
    EXPECT_EQ(CoopDispatchMessage(&e), r.want) << r.what;
    int n = 0;
    Atom *atoms = XListProperties(dpy_, scratch, &n);
    EXPECT_EQ(n, 1) << r.what;
    if (atoms) XFree(atoms);
  }
  EXPECT_TRUE(g_received.empty());
}

TEST_F(CoopX, OverlongTextIsRefusedBeforeAnythingIsWritten) {
  ASSERT_EQ(JoinSelf("Desk"), CoopSuccess);
  Member m;
  ASSERT_EQ(m.Join("Viewer"), CoopSuccess);

  // "MSG:" + args + terminator: exactly the 16384 bytes a receiver reads.
  std::string fits(16384 - 5, 'x');
  CoopMember to = {None, "Viewer"};
  EXPECT_EQ(CoopSendMessage(&to, "MSG", (fits + "y").c_str(), 0, nullptr, 0), CoopBadMessage);
  EXPECT_TRUE(MessageProps(Own()).empty());
  ASSERT_EQ(CoopSendMessage(&to, "MSG", fits.c_str(), 0, nullptr, 0), CoopSuccess);
  EXPECT_EQ(m.Expect("recv ", false), "recv MSG 0 =" + fits);
  alarm(velo_test::kHangMs / 1000);  // the name must come free, or this never returns
  CoopBlockTillReceived(g_coop_app);
  alarm(0);
  EXPECT_TRUE(MessageProps(Own()).empty());
}

TEST_F(CoopX, FailedSendFreesItsPropertyName) {
  ASSERT_EQ(JoinSelf("Desk"), CoopSuccess);
  Window fake = FakeMember("Gone");
  SetClassProp("Gone", {fake});
  Display *aux = aux_;
  Window own = Own();
  Atom first = XInternAtom(aux_, "COOP_MESSAGE1", False);
  // The receiver vanishes after the lookup, once the message is written.
  g_hook_step = [aux, own, fake, first] {
    int n = 0;
    Atom *atoms = XListProperties(aux, own, &n);
    bool written = false;
    for (int i = 0; i < n; ++i) written = written || atoms[i] == first;
    if (atoms) XFree(atoms);
    if (!written) return false;
    XDestroyWindow(aux, fake);
    XSync(aux, False);
    return true;
  };
  XSetAfterFunction(dpy_, AfterHook);
  CoopMember to = {None, "Gone"};
  EXPECT_EQ(CoopSendMessage(&to, "MSG", "lost", 0, nullptr, 0), CoopNoClient);
  XSetAfterFunction(dpy_, nullptr);
  EXPECT_EQ(g_hook_step, nullptr);
  EXPECT_TRUE(MessageProps(Own()).empty());
  alarm(velo_test::kHangMs / 1000);  // a name left in use would block for ever
  CoopBlockTillReceived(g_coop_app);
  alarm(0);

  // The name is free again: the next message uses it (this receiver never reads).
  SetClassProp("Slow", {FakeMember("Slow")});
  CoopMember slow = {None, "Slow"};
  ASSERT_EQ(CoopSendMessage(&slow, "MSG", "again", 0, nullptr, 0), CoopSuccess);
  EXPECT_EQ(MessageProps(Own()), std::vector<std::string>{"COOP_MESSAGE1"});
}

TEST_F(CoopX, BroadcastReachesEveryClassOfTheSet) {
  ASSERT_EQ(JoinSelf("Desk", true), CoopSuccess);
  EXPECT_EQ(CoopBroadcast("HELLO", "b", 4), CoopSuccess);  // no class of this set yet

  Member m1, m2;
  ASSERT_EQ(m1.Join("Viewer"), CoopSuccess);
  ASSERT_EQ(m2.Join("Editor", false), CoopSuccess);
  ASSERT_EQ(JoinSelf("Desk"), CoopSuccess);  // now a member as well
  // A class of another set and a class whose members all left.
  XInternAtom(aux_, "OtherSet.0x2a.0:Stray", False);
  XInternAtom(aux_, PropName("Left").c_str(), False);
  XSync(aux_, False);

  // The last class in atom order has no member: its send's status comes back.
  EXPECT_EQ(CoopBroadcast("HELLO", "b", 4), CoopNoClient);
  EXPECT_EQ(m1.Expect("recv "), "recv HELLO 4 =b");
  EXPECT_EQ(m2.Expect("recv "), "recv HELLO 4 =b");
  ASSERT_TRUE(PumpUntil([] { return g_received.size() == 1; }));
  EXPECT_EQ(g_received[0].args, "b");

  // A member's broadcast reaches the rest; the class made last is live now.
  Member m3;
  ASSERT_EQ(m3.Join("Late", false), CoopSuccess);
  EXPECT_EQ(m1.Call("bcast 0 MSG", "bcast "), "bcast 0");
  EXPECT_EQ(m1.Expect("recv "), "recv MSG 0 -");
  EXPECT_EQ(m2.Expect("recv "), "recv MSG 0 -");
  EXPECT_EQ(m3.Expect("recv "), "recv MSG 0 -");
  ASSERT_TRUE(PumpUntil([] { return g_received.size() == 2; }));
}

// A probed request that has a reply has met its error already: no XSync
// behind it. A liveness test costs its two reads; the atom walk one request
// per atom name (names this connection interned come from Xlib's cache).
TEST_F(CoopX, ProbedReadsCostNoExtraRoundTrip) {
  ASSERT_EQ(JoinSelf("Desk", true), CoopSuccess);
  struct Row {
    Window window;
    unsigned long requests;
  } rows[] = {{DeadWindow(), 1}, {FakeMember("Other"), 2}};
  for (const Row &r : rows) {
    unsigned long before = NextRequest(dpy_);
    EXPECT_EQ(CoopFindWindow(None, &r.window, 1, "Viewer"), Window(None));
    EXPECT_EQ(NextRequest(dpy_) - before, r.requests);
  }
  Atom last = XInternAtom(aux_, "ProbedReadsLastAtom", False);
  XSync(aux_, False);
  unsigned long before = NextRequest(dpy_);
  EXPECT_EQ(CoopBroadcast("HELLO", nullptr, 0), CoopSuccess);
  // Atoms 68 to last, then the first that does not exist.
  EXPECT_LE(NextRequest(dpy_) - before, last - 68 + 2);
}

TEST_F(CoopX, BlockTillReceivedWaitsForOneEventEvenWithNothingInFlight) {
  ASSERT_EQ(JoinSelf("Desk"), CoopSuccess);
  Pump();
  static bool fired = false;
  static Window target;
  target = Own();
  XtAppAddTimeOut(
      g_coop_app, 200,
      [](XtPointer display, XtIntervalId *) {
        fired = true;
        XChangeProperty(static_cast<Display *>(display), target, XA_STRING, XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char *>("x"), 1);
        XFlush(static_cast<Display *>(display));
      },
      dpy_);
  CoopBlockTillReceived(g_coop_app);
  EXPECT_TRUE(fired);
}

// ---------------------------------------------------------------------------
// The abort popup as the Coop layer keeps it.

namespace {
bool Shown(Widget popup) {
  XWindowAttributes a;
  XSync(XtDisplay(popup), False);
  return XtIsRealized(popup) && XGetWindowAttributes(XtDisplay(popup), XtWindow(popup), &a) &&
         a.map_state != IsUnmapped;
}

// Clicks the popup's Cancel button with the pointer, as a person would, and
// waits until the popup is down again (false when it stays up).
bool ClickCancel(Widget popup) {
  auto until = [&](bool shown) {
    return velo_test::Wait(shown ? "the popup up" : "the popup down").every(10).quiet().until([&] {
      if (Shown(popup) == shown) return true;
      Pump();
      return false;
    });
  };
  if (!until(true)) return false;
  Widget cancel = XmMessageBoxGetChild(XtNameToWidget(popup, "abortMessage"), XmDIALOG_CANCEL_BUTTON);
  // A gadget: clicked once the popup is laid out.
  const bool clicked = velo_test::Wait("Cancel clicked").every(10).quiet().until([&] {
    if (velo_test::ClickWidget(cancel)) return true;
    Pump();
    return false;
  });
  return clicked && until(false);
}
}  // namespace

// The popup maker is found also where a host loads libvelomotif and
// libveloui as one private group, as querant loads its Motif front end:
// libveloui's lookup searches its own group, not only the program's names.
TEST(CoopLoaded, AbortPopupMadeInAPrivateGroup) {
  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  velo_test::RunResult r = velo_test::run_program(VELO_COOP_PRIVATE_HOST, {VELO_LIBVELOMOTIF_PATH});
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(CoopX, AbortPopupCancelOnlyFlagsARunningWait) {
  ASSERT_EQ(JoinSelf("Desk"), CoopSuccess);
  Widget popup = XtNameToWidget(comm_, "abortDialog");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup, g_coop.AbortPopup);
  EXPECT_EQ(XtParent(popup), comm_);

  XtPopup(popup, XtGrabNonexclusive);
  EXPECT_TRUE(ClickCancel(popup));
  EXPECT_EQ(g_coop.CoopAbortRequested, 0);

  g_coop.WaitingFor = 1;
  XtPopup(popup, XtGrabNonexclusive);
  EXPECT_TRUE(ClickCancel(popup));
  g_coop.WaitingFor = 0;
  EXPECT_EQ(g_coop.CoopAbortRequested, 1);
  g_coop.CoopAbortRequested = 0;

  // The popup went with the old comm shell; a new join makes a new one.
  CoopBreak();
  Pump();
  EXPECT_EQ(g_coop.AbortPopup, nullptr);
  ASSERT_EQ(JoinSelf("Desk"), CoopSuccess);
  ASSERT_NE(g_coop.AbortPopup, nullptr);
  EXPECT_EQ(XtParent(g_coop.AbortPopup), comm_);
  XtPopup(g_coop.AbortPopup, XtGrabNonexclusive);
  EXPECT_TRUE(ClickCancel(g_coop.AbortPopup));
}
