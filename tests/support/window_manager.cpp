/*
 * Runs twm as a child process and decides from the root window, not from the child's word, when it
 * is ready. The constructor writes configuration and log into a temporary directory, forks, and
 * polls over a connection of its own; it ends with either a positive pid_ or a reason in why_not_.
 * The destructor stops and reaps the child before that directory goes.
 */
#include "support/window_manager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/process.h"
#include "support/tempdir.h"

namespace velo_test {
namespace {

// Framed like any other window, placed where they ask; a window that asks
// for no place is put somewhere rather than by the user's drag, which
// would wait for ever.
constexpr char kConfiguration[] =
    "NoGrabServer\n"
    "DecorateTransients\n"
    "RandomPlacement\n";

}  // namespace

WindowManager::WindowManager(const std::string &on) {
  const std::string twm = FindProgram("twm");
  const char *display_name = on.empty() ? std::getenv("DISPLAY") : on.c_str();
  if (twm.empty()) {
    why_not_ = "twm is not installed (scripts/setup.sh installs it)";
    return;
  }
  if (display_name == nullptr || *display_name == '\0') {
    why_not_ = "no DISPLAY for twm";
    return;
  }
  dir_ = std::make_unique<TempDir>();
  const std::string rc = dir_->write("twmrc", kConfiguration);
  const std::string log = dir_->file("twm.log");
  const std::string display = display_name;
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) {
    why_not_ = "cannot fork twm";
    return;
  }
  if (pid == 0) {
    // The death signal covers only what comes after prctl: a parent lost between fork and here
    // shows as a changed getppid.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    // Ended by SIGTERM, which the starting thread may hold back.
    StartWithDefaultSignals();
    int devnull = open("/dev/null", O_RDONLY);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (devnull >= 0) dup2(devnull, 0);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    execl(twm.c_str(), "twm", "-display", display.c_str(), "-f", rc.c_str(),
          static_cast<char *>(nullptr));
    // _exit skips the exit handlers and stdio buffers copied from the test process.
    _exit(127);
  }
  pid_ = pid;
  Display *probe = XOpenDisplay(display.c_str());
  bool runs = false;
  if (probe != nullptr)
    Wait("twm taking the screen").quiet().until([&] {
      if ((runs = WindowManagerRuns(probe))) return true;
      if (waitpid(pid_, nullptr, WNOHANG) != pid_) return false;
      // Already reaped: a pid kept here could be signalled later as somebody else's process.
      pid_ = -1;
      return true;
    });
  if (probe != nullptr) XCloseDisplay(probe);
  if (runs) return;
  why_not_ = "twm did not take the screen: " + TempDir::read(log);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

WindowManager::~WindowManager() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

bool WindowManagerRuns(Display *display) {
  // all_event_masks joins the selections of all clients, so this tells that someone redirects, not
  // who.
  XWindowAttributes root;
  return XGetWindowAttributes(display, DefaultRootWindow(display), &root) &&
         (root.all_event_masks & SubstructureRedirectMask) != 0;
}

}  // namespace velo_test
