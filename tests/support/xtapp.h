// A toolkit application on a private Xvfb for in-process X tests: an
// unmapped, realised top-level shell to parent dialogs, as a prompt program
// has.
#pragma once

#include <X11/Intrinsic.h>

#include <string>

#include "support/xvfb.h"

namespace velo_test {

class XtTestApp {
 public:
  explicit XtTestApp(const std::string &app_class = "querant",
                     const std::string &screen = "1280x1024x24");
  XtTestApp(const XtTestApp &) = delete;
  XtTestApp &operator=(const XtTestApp &) = delete;

  bool ok() const { return top != nullptr; }
  const Xvfb &server() const { return xvfb_; }

  XtAppContext app = nullptr;
  Widget top = nullptr;
  Display *display = nullptr;

 private:
  Xvfb xvfb_;
};

}  // namespace velo_test
