// A real, reparenting window manager (twm) on a test's private server:
// dialogs framed, placed and configured as on a desktop.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <memory>
#include <string>


namespace velo_test {

class TempDir;

// Starts twm on `display` (DISPLAY when empty) with a fixed configuration
// (transients framed with a title bar, no interactive placement) and waits
// until it manages the screen; stops it when destroyed. It also ends when
// the thread that made it ends, with this process at the latest.
class WindowManager {
 public:
  explicit WindowManager(const std::string &display = "");
  ~WindowManager();
  WindowManager(const WindowManager &) = delete;
  WindowManager &operator=(const WindowManager &) = delete;

  bool ok() const { return pid_ > 0; }
  // Why it is not running: twm missing, or it never took the screen.
  const std::string &why_not() const { return why_not_; }

 private:
  pid_t pid_ = -1;
  std::string why_not_;
  std::unique_ptr<TempDir> dir_;
};

// Whether a client holds the root's substructure redirection, as a window
// manager does.
bool WindowManagerRuns(Display *display);

}  // namespace velo_test
