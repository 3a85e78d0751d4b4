// A private Xvfb server for one test process.
#pragma once

#include <sys/types.h>

#include <string>

namespace velo_test {

// Starts Xvfb on a free display (chosen by the server through -displayfd),
// sets DISPLAY for this process, and stops the server when destroyed. The
// server also ends when this process dies without destroying it.
class Xvfb {
 public:
  explicit Xvfb(const std::string &screen = "1280x1024x24");
  ~Xvfb();
  Xvfb(const Xvfb &) = delete;
  Xvfb &operator=(const Xvfb &) = delete;

  bool ok() const { return pid_ > 0 && !display_.empty(); }
  const std::string &display() const { return display_; }  // ":N"
  pid_t pid() const { return pid_; }  // the server's process
  // Kills the server at once, as a crash would; its clients lose the display.
  void kill_server();

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string old_display_;
  bool had_display_ = false;
};

}  // namespace velo_test
