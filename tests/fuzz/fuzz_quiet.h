// Keeps what the code under test prints through the message layer (parse
// errors, warnings) off a fuzz run's output.
#pragma once

#include "imsg.h"

namespace fuzz_quiet {

inline int discard(void *, const char *) { return 0; }

inline void messages() {
  static imsg_window_t window = {discard, nullptr};
  imsg_use_window(&window);
}

}  // namespace fuzz_quiet
