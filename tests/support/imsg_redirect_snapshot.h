// The message layer's redirect procedures and context at one moment, to
// check that capture scopes and collectors restore them exactly.
#pragma once

#include "imsg.h"

namespace velo_test {

struct RedirectSnapshot {
  imsg_redirect_proc_t procs[IMSG_KIND_COUNT];
  void* context;

  static RedirectSnapshot take() {
    RedirectSnapshot s;
    imsg_get_redirect_procs(IMSG_KIND_COUNT, s.procs, &s.context);
    return s;
  }
  bool operator==(const RedirectSnapshot& o) const {
    for (int i = 0; i < IMSG_KIND_COUNT; ++i)
      if (procs[i] != o.procs[i]) return false;
    return context == o.context;
  }
};

// Prints text with the given kind, as an outside call would.
inline void outside_print(int kind, const char* text) { imsg_print(kind, "%s", -1, text); }

}  // namespace velo_test
