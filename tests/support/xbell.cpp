/*
 * Selects XKB bell notifications on a connection of its own and looks for them in that
 * connection's queue, which Rang empties as it reads.
 */
#include "support/xbell.h"

#include <X11/XKBlib.h>
#include <unistd.h>

namespace velo_test {

BellWatch::BellWatch(const char *display_name) {
  display_ = XOpenDisplay(display_name);
  if (display_ == nullptr) return;
  int error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(display_, nullptr, &xkb_event_, &error, &major, &minor)) {
    xkb_event_ = 0;
    return;
  }
  XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(display_, False);
}

BellWatch::~BellWatch() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

bool BellWatch::Rang(int timeout_ms) {
  if (!ok()) return false;
  bool rang = false;
  return Wait("the bell", timeout_ms).every(10).quiet().until([&] {
    // The round trip brings in what the server sent before its reply; False keeps those events
    // queued.
    XSync(display_, False);
    // Reading on after a hit keeps one call's bells out of the next.
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == xkb_event_ &&
          reinterpret_cast<XkbAnyEvent *>(&event)->xkb_type == XkbBellNotify)
        rang = true;
    }
    return rang;
  });
}

}  // namespace velo_test
