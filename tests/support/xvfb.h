// A private Xvfb server for one test process.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace velo_test {

class TempDir;

// How a server is started, beyond its screen.
struct XvfbOptions {
  // As a script's own server: it resets, closing every connection, each
  // time its last client leaves. By default it does not, so that a test's
  // short connections never take the others' along.
  bool reset_when_idle = false;
  // The screen kept in a file, the root black, so that a test can see
  // what shows without being a client (which keeps a server from resetting).
  bool screen_in_file = false;
  // DISPLAY set to the server for this process while it lives. Off where
  // servers start while other threads run: setenv beside a thread that
  // reads the environment (getenv, a child's start) can crash the program.
  // Name the server by display() instead.
  bool set_display = true;
  // Access by a cookie no client has: the server refuses every connection,
  // as one of another user's does.
  bool refuse_clients = false;
};

// Starts Xvfb on a free display (chosen by the server through -displayfd),
// sets DISPLAY for this process (unless told not to), and stops the server
// when destroyed. The server also ends when the thread that made it ends
// (PR_SET_PDEATHSIG), with this process at the latest: make it in the
// thread that outlives its use.
// The first server also makes X errors in this process the failures of
// the tests that cause them, and a server that goes away from under it
// the end of the program with a line that names it (Xlib's own handlers
// would call exit(), whose clean-up races the test's other threads).
class Xvfb {
 public:
  explicit Xvfb(const std::string &screen = "1280x1024x24", const XvfbOptions &options = {});
  ~Xvfb();
  Xvfb(const Xvfb &) = delete;
  Xvfb &operator=(const Xvfb &) = delete;

  bool ok() const { return pid_ > 0 && !display_.empty(); }
  const std::string &display() const { return display_; }  // ":N"
  pid_t pid() const { return pid_; }  // the server's process
  // Kills the server at once, as a crash would; its clients lose the display.
  void kill_server();
  // With screen_in_file: whether anything but the black root shows.
  bool screen_shows_anything() const;

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string old_display_;
  bool had_display_ = false;
  bool set_display_ = true;
  std::unique_ptr<TempDir> screen_dir_;
  std::unique_ptr<TempDir> auth_dir_;
};

}  // namespace velo_test
