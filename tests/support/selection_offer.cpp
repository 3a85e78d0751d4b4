/*
 * Owns an X selection on a private connection and serves it from a background thread. The
 * constructor claims the selection and starts Serve, which passes each request to Answer and
 * watches for the client deleting the property it was given; that deletion wakes Taken. While the
 * thread runs, only it uses the connection and the given_ fields, and `lock_` guards `taken_`, the
 * state shared with the waiting test. The destructor must stop the thread before it releases what
 * the thread uses.
 */
#include "support/selection_offer.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace velo_test {

SelectionOffer::SelectionOffer(const std::string &display_name, const std::string &selection,
                               const std::string &bytes, const std::string &target, bool only)
    : bytes_(bytes), only_(only) {
  display_ = XOpenDisplay(display_name.c_str());
  // On failure `owned_` stays false and no thread starts; the destructor still releases whatever
  // was opened.
  if (display_ == nullptr || pipe(wake_) != 0) return;
  selection_ = XInternAtom(display_, selection == "primary" ? "PRIMARY" : "CLIPBOARD", False);
  target_ = XInternAtom(display_, target.empty() ? "UTF8_STRING" : target.c_str(), False);
  targets_ = XInternAtom(display_, "TARGETS", False);
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display_, selection_, window_, CurrentTime);
  // XSetSelectionOwner reports no outcome, so the server is asked. The answer is kept from this
  // moment: ok() does not change if another client takes the selection later.
  owned_ = XGetSelectionOwner(display_, selection_) == window_;
  if (owned_) server_ = std::thread([this] { Serve(); });
}

SelectionOffer::~SelectionOffer() {
  if (server_.joinable()) {
    const char stop = 0;
    [[maybe_unused]] ssize_t written = write(wake_[1], &stop, 1);
    // The thread polls the pipe and reads the display, so both may be closed only after the join.
    server_.join();
  }
  for (int fd : wake_)
    if (fd >= 0) close(fd);
  if (display_ != nullptr) {
    if (window_ != 0) XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
}

bool SelectionOffer::Taken(int timeout_ms) {
  std::unique_lock<std::mutex> hold(lock_);
  // `taken_` is never reset: a read that came before this call counts, and later calls return at
  // once.
  return changed_.wait_for(hold, std::chrono::milliseconds(timeout_ms), [this] { return taken_; });
}

void SelectionOffer::Answer(const XSelectionRequestEvent &request) {
  XSelectionEvent reply = {};
  reply.type = SelectionNotify;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  // An old client names no property: the target is the property.
  reply.property = request.property != None ? request.property : request.target;
  const char *name = XGetAtomName(display_, request.target);
  const std::string target = name != nullptr ? name : "";
  if (name != nullptr) XFree(const_cast<char *>(name));
  if (request.target == targets_) {
    // Xlib takes 32-bit property data as an array of long, even where long has 64 bits.
    long offered[] = {static_cast<long>(targets_), static_cast<long>(target_)};
    XChangeProperty(display_, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(offered), 2);
  } else if (request.target == target_ || target == "TEXT" ||
             (!only_ && (target == "STRING" || target == "UTF8_STRING" ||
                         target == "COMPOUND_TEXT"))) {
    // Watched before it is given: the client may take it at once.
    XSelectInput(display_, request.requestor, PropertyChangeMask);
    // One pair is remembered, so a later text request replaces it and only the latest recipient's
    // deletion counts.
    given_window_ = request.requestor;
    given_property_ = reply.property;
    // TEXT lets the owner name the type; one that knows one type names it.
    XChangeProperty(display_, request.requestor, reply.property, only_ ? target_ : request.target, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(bytes_.data()),
                    static_cast<int>(bytes_.size()));
  } else {
    // A reply with no property tells the client that the conversion was refused, so it need not
    // wait for data.
    reply.property = None;
  }
  XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
  XFlush(display_);
}

void SelectionOffer::Serve() {
  pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
  for (;;) {
    // Empties Xlib's own queue before sleeping: events already read from the socket would not wake
    // poll.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == SelectionRequest) {
        Answer(event.xselectionrequest);
      } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete &&
                 event.xproperty.window == given_window_ &&
                 event.xproperty.atom == given_property_) {
        std::lock_guard<std::mutex> hold(lock_);
        taken_ = true;
        changed_.notify_all();
      }
    }
    // No timeout is needed, since X traffic or the stop byte ends the wait. An interrupted poll
    // simply starts over.
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) return;
  }
}

}  // namespace velo_test
