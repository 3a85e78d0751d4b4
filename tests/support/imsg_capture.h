// Collects everything the message layer prints while the object lives
// (through its output window) instead of letting it reach standard error.
#pragma once

#include <string>

#include "imsg.h"

namespace velo_test {

class ImsgCapture {
 public:
  ImsgCapture() {
    imsg_window_t window = {&ImsgCapture::collect, this};
    imsg_use_window(&window);
  }
  ~ImsgCapture() {
    imsg_window_t none = {nullptr, nullptr};
    imsg_use_window(&none);
  }
  ImsgCapture(const ImsgCapture &) = delete;
  ImsgCapture &operator=(const ImsgCapture &) = delete;

  const std::string &text() const { return text_; }
  bool contains(const std::string &part) const { return text_.find(part) != std::string::npos; }
  void clear() { text_.clear(); }

 private:
  static int collect(void *context, const char *text) {
    static_cast<ImsgCapture *>(context)->text_ += text;
    return 0;
  }
  std::string text_;
};

}  // namespace velo_test
