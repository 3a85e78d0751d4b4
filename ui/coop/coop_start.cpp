// Coop: starting a member of a class that has none, through a self-removing
// shell script in a new process group, and waiting in the event loop until
// it joins, ends, or the user cancels the wait.
//
// The wait hears of a dead child and of the Cancel button through flags:
// the SIGCHLD handler only reaps and writes a byte to a self-pipe that the
// event loop watches, so nothing unwinds out of a signal handler or a
// toolkit callback.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "coop_internal.h"
#include "coop_start_internal.h"
#include "imsg.h"
#include "pfm.h"
#include "tsthread.h"
#include "ui_exec.h"
#include "ui_tree.h"


namespace {

// Type of the marker event that wakes the wait; never dispatched.
const Atom kWakeMarker = 0xdeadbeef;

volatile sig_atomic_t g_child_ended = 0;
volatile sig_atomic_t g_wake_fd = -1;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// Temporary names hold only these characters, as the removal line of the
// script passes the path to the shell unquoted.
bool safe_temp_dir(const char *dir) {
  if (dir == nullptr || *dir == '\0') return false;
  for (const char *p = dir; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (!std::isalnum(c) && std::strchr("._/-", *p) == nullptr) return false;
  }
  return true;
}

void block_sigchld(int how) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGCHLD);
  sigprocmask(how, &set, nullptr);
}

// Drains the self-pipe and puts back a marker so that the wait's
// XtAppNextEvent returns and the wait looks at its flags.
void WakeInput(XtPointer client, int *fd, XtInputId *) {
  char buffer[64];
  while (read(*fd, buffer, sizeof buffer) > 0) {
  }
  XEvent marker;
  std::memset(&marker, 0, sizeof marker);
  marker.xclient.type = ClientMessage;
  marker.xclient.display = nullptr;
  marker.xclient.message_type = kWakeMarker;
  marker.xclient.format = 32;
  XPutBackEvent(static_cast<Display *>(client), &marker);
}

bool is_wake_marker(const XEvent &event) {
  return event.type == ClientMessage && event.xclient.display == nullptr &&
         event.xclient.message_type == kWakeMarker;
}

// Centres the popup over the nearest shell of the placement widget.
void place_popup(Widget popup) {
  Widget shell =
      g_coop.PlacementWidget ? uiUtlAncestor(g_coop.PlacementWidget, UI_ANCESTOR_SHELL) : nullptr;
  if (!shell) return;
  Position x = 0, y = 0;
  Dimension width = 0, height = 0, popup_width = 0, popup_height = 0;
  XtVaGetValues(shell, XtNx, &x, XtNy, &y, XtNwidth, &width, XtNheight, &height, nullptr);
  XtVaGetValues(popup, XtNwidth, &popup_width, XtNheight, &popup_height, nullptr);
  short left = short(x + width / 2 - popup_width / 2);
  short top = short(y + height / 2 - popup_height / 2);
  std::snprintf(g_coop.Geometry, sizeof g_coop.Geometry, "=+%d+%d", int(left), int(top));
  XtVaSetValues(popup, XtNgeometry, g_coop.Geometry, nullptr);
}

// What the start step changes and restores on every way out: the root
// window's event selection, the SIGCHLD handler and the signal mask.
class StartGuard {
 public:
  StartGuard(Display *d, Window root) : display_(d), root_(root) {
    XSelectInput(d, root,
                 (g_coop.CoopRootEvMaskP ? *g_coop.CoopRootEvMaskP : 0) | PropertyChangeMask);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGCHLD);
    sigprocmask(SIG_BLOCK, &set, &old_mask_);
    old_handler_ = pfm_signal(SIGCHLD, sigCldHandler);
  }
  ~StartGuard() { Restore(); }
  StartGuard(const StartGuard &) = delete;
  StartGuard &operator=(const StartGuard &) = delete;

  // In the parent: the start is over. In the started child: the member
  // must not begin life with SIGCHLD blocked or handled by us.
  void Restore() {
    if (restored_) return;
    restored_ = true;
    pfm_signal(SIGCHLD, old_handler_);
    sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
    if (getpid() == parent_)
      XSelectInput(display_, root_, g_coop.CoopRootEvMaskP ? *g_coop.CoopRootEvMaskP : 0);
  }

 private:
  Display *display_;
  Window root_;
  sigset_t old_mask_;
  pfm_signal_handler_t old_handler_ = SIG_DFL;
  pid_t parent_ = getpid();
  bool restored_ = false;
};

// Writes the script into a fresh file; its path in *path. False after the
// failure was reported (no file left behind).
bool write_script(const char *command, std::string *path) {
  const char *tmpdir = std::getenv("TMPDIR");
  std::string name = safe_temp_dir(tmpdir) ? tmpdir : "/tmp";
  name += "/coopXXXXXX";
  if (name.size() >= 1024) {
    imsg_print(IMSG_ERROR, &_coop_ui_msg_table, COOP_MSG_NO_TMP_NAME);
    return false;
  }
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  // Created exclusively: a file or link already at the name is never used.
  int fd = mkstemp(buffer.data());
  if (fd < 0) {
    int error = errno;
    imsg_print(IMSG_ERROR, &_coop_ui_msg_table, COOP_MSG_OPEN_TMP_FILE, name.c_str(),
               std::strerror(error));
    return false;
  }
  *path = buffer.data();
  std::string script = CoopStartScript(command, path->c_str());
  COOP_TRACE(2, "Starting coop set member:\n%s\n\n", script.c_str());
  script += "\n";
  bool ok = true;
  for (size_t done = 0; ok && done < script.size();) {
    ssize_t n = write(fd, script.data() + done, script.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += size_t(n);
  }
  ok = ok && fchmod(fd, 0755) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    imsg_print(IMSG_ERROR, "CoopStartApp(): %s\n", -1, std::strerror(error));
    unlink(path->c_str());
  }
  return ok;
}

}  // namespace

std::string CoopStartScript(const char *command, const char *path) {
  std::string c = command ? command : "";
  // A leading "#" line or ": " line stays first, so that a "#!" header still
  // names the interpreter.
  size_t header_end = std::string::npos;  // end of the kept first line, if any
  if (c.empty() || c[0] != '\n') {
    size_t i = 0;
    while (i < c.size() && is_blank(c[i])) ++i;
    bool header = i < c.size() && (c[i] == '#' || (c[i] == ':' && i + 1 < c.size() &&
                                                   (is_blank(c[i + 1]) || c[i + 1] == '\n')));
    if (header) header_end = c.find('\n');
    if (header && header_end == std::string::npos) header_end = c.size();
  }
  std::string script;
  if (header_end != std::string::npos) {
    script = c.substr(0, header_end) + "\n";
  }
  script += "/bin/rm -f ";
  script += path;
  script += "\n";
  if (header_end == std::string::npos)
    script += c;
  else if (header_end < c.size())
    script += c.substr(header_end);
  script += "\n";
  return script;
}

void sigCldHandler(int signal) {
  if (signal != SIGCHLD) return;
  int saved = errno;
  int status = 0;
  pid_t pid;
  // Other children are reaped too, and ignored.
  while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
    if (pid == g_coop.ChildPid && (WIFEXITED(status) || WIFSIGNALED(status))) {
      g_child_ended = 1;
      if (g_wake_fd >= 0) {
        ssize_t n = write(g_wake_fd, "c", 1);
        (void)n;
      }
    }
  }
  errno = saved;
}

CoopStatus CoopWaitFor(Window root, Atom atom, const char *app_class) {
  CoopTraceScope scope("CoopWaitFor");
  COOP_TRACE(4, "Looking for property %x change on window %x\n", unsigned(atom), unsigned(root));
  XtAppContext app = XtWidgetToApplicationContext(g_coop.Comm.shell);
  Display *d = XtDisplay(g_coop.Comm.shell);
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) return CoopTimeout;
  XtInputId input =
      XtAppAddInput(app, wake[0], reinterpret_cast<XtPointer>(XtInputReadMask), WakeInput, d);
  g_wake_fd = wake[1];
  g_child_ended = 0;
  g_coop.CoopAbortRequested = 0;

  g_coop.WaitingFor = 1;
  block_sigchld(SIG_UNBLOCK);
  bool found = false;
  while (!found && !g_child_ended && !g_coop.CoopAbortRequested) {
    XEvent event;
    XtAppNextEvent(app, &event);
    if (is_wake_marker(event)) continue;
    if (event.type == PropertyNotify && event.xproperty.state == PropertyNewValue) {
      COOP_TRACE(4, " Property %x in window %x changed (looking for %x, %x)\n",
                 unsigned(event.xproperty.atom), unsigned(event.xproperty.window), unsigned(atom),
                 unsigned(root));
      Window first = None;
      if (event.xproperty.window == root && event.xproperty.atom == atom &&
          CoopFirstListed(d, root, atom, &first) &&
          CoopFindWindow(XtWindow(g_coop.Comm.shell), &first, 1, app_class) != None) {
        found = true;
        break;
      }
    }
    XtDispatchEvent(&event);
  }
  block_sigchld(SIG_BLOCK);
  g_coop.WaitingFor = 0;
  g_wake_fd = -1;
  XtRemoveInput(input);
  close(wake[0]);
  close(wake[1]);
  g_coop.CoopAbortRequested = 0;
  if (!found) {
    COOP_TRACE(4, " CoopWaitFor() returning Timeout\n");
    return CoopTimeout;
  }
  COOP_TRACE(4, " CoopWaitFor() returning Success\n");
  return CoopSuccess;
}

CoopStatus CoopStartApp(CoopMember *member, int start) {
  CoopTraceScope scope("CoopStartApp");
  // A send from an event dispatched by a running wait: a second wait would
  // take over the first one's child and flags, and the first would never end.
  if (g_coop.WaitingFor) return CoopNoClient;
  Display *d = XtDisplay(g_coop.Comm.shell);
  Window root = RootWindowOfScreen(XtScreen(g_coop.Comm.shell));
  StartGuard guard(d, root);
  COOP_TRACE(2, "Starting application class \"%s\"\n", member->app_class);
  if (!start) {
    if (CoopTraceOn(2)) imsg_print(IMSG_TRACE, &_coop_ui_msg_table, COOP_MSG_NOT_STARTING);
    return CoopNoClient;
  }
  void **cell = nullptr;
  if (!g_coop.ClassHash || !hash_str_lookup(g_coop.ClassHash, member->app_class, nullptr, &cell) ||
      !cell || !*cell)
    return CoopNoClient;
  const char *command = static_cast<const char *>(*cell);

  std::string path;
  if (!write_script(command, &path)) return CoopNoClient;

  g_coop.ChildPid = tsthread_fork(1);
  if (g_coop.ChildPid == -1) {
    unlink(path.c_str());
    return CoopNoClient;
  }
  if (g_coop.ChildPid == 0) {
    // The child's messages must not reach the parent's window procedures.
    imsg_window_t to_tty;
    std::memset(&to_tty, 0, sizeof to_tty);
    imsg_use_window(&to_tty);
    guard.Restore();
    setpgid(0, getpid());
    uiExec(path.c_str(), 1, g_coop.CoopExecCallback);
  }

  if (g_coop.AbortPopup) {
    place_popup(g_coop.AbortPopup);
    XtPopup(g_coop.AbortPopup, XtGrabNonexclusive);
  }
  Atom atom = CoopIntern(d, CoopMakePropName(member->app_class));
  CoopStatus waited = CoopWaitFor(root, atom, member->app_class);
  if (g_coop.AbortPopup) XtPopdown(g_coop.AbortPopup);
  guard.Restore();
  if (waited == CoopTimeout) {
    imsg_print(IMSG_ERROR, &_coop_ui_msg_table, COOP_MSG_START_ERROR);
    return CoopTimeout;
  }
  Window first = None;
  if (!CoopFirstListed(d, root, atom, &first)) return CoopNoClient;
  member->window = first;
  return CoopSuccess;
}
