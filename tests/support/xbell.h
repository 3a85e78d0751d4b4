// Hears the X bell: a second connection to the server that receives XKB
// bell notifications, so tests can tell that a program rang.
#pragma once
#include <X11/Xlib.h>

#include "support/process.h"

namespace velo_test {

class BellWatch {
 public:
  // On the display `display_name` names (null: DISPLAY's).
  explicit BellWatch(const char *display_name = nullptr);
  ~BellWatch();
  BellWatch(const BellWatch &) = delete;
  BellWatch &operator=(const BellWatch &) = delete;
  bool ok() const { return display_ != nullptr && xkb_event_ != 0; }
  // True when a bell rang since the watch started or the last call;
  // waits up to timeout_ms for the notification to arrive. Once the ringing
  // connection has been synced (XSync), Rang(0) tells for sure: the server
  // sent the notification before it answered that sync.
  bool Rang(int timeout_ms = kHangMs);

 private:
  Display *display_ = nullptr;
  int xkb_event_ = 0;
};

}  // namespace velo_test
