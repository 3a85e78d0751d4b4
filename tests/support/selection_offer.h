// A selection offered to the X clients of a test, as a clipboard tool
// (xclip) offers it, that tells when a client has taken it: a paste has
// arrived once the client that asked has read the text.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "support/process.h"

namespace velo_test {

class SelectionOffer {
 public:
  // Owns `selection` ("primary" or "clipboard") on the server of
  // `display_name` with `bytes`, offered as `target` (UTF8_STRING when
  // empty) and given as any text target a client asks for, from a window
  // of its own on a connection of its own; until destroyed or another
  // client takes the selection. `only`: as `target` alone, every other
  // refused (an owner that knows one type).
  SelectionOffer(const std::string &display_name, const std::string &selection,
                 const std::string &bytes, const std::string &target = "", bool only = false);
  ~SelectionOffer();
  SelectionOffer(const SelectionOffer &) = delete;
  SelectionOffer &operator=(const SelectionOffer &) = delete;

  bool ok() const { return owned_; }
  // Waits until a client has read the bytes (asked for a text target and
  // deleted the property they came in, as the protocol has the one that
  // asked do once it has them); false when none has after timeout_ms.
  bool Taken(int timeout_ms = kHangMs);

 private:
  void Serve();
  void Answer(const XSelectionRequestEvent &request);

  Display *display_ = nullptr;
  Window window_ = 0;
  Atom selection_ = 0, target_ = 0, targets_ = 0;
  std::string bytes_;
  bool owned_ = false;
  bool only_ = false;
  int wake_[2] = {-1, -1};  // a byte written here ends the serving thread
  // The property a client was given the text in, which it deletes once
  // it has read it.
  Window given_window_ = 0;
  Atom given_property_ = 0;
  std::mutex lock_;
  std::condition_variable changed_;
  bool taken_ = false;
  std::thread server_;
};

}  // namespace velo_test
