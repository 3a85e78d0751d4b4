// Test hooks of the adm_ stand-in (C++ only, not part of the C interface).
#pragma once

#include "velosim_export.h"

namespace adm_test VELO_SIM_EXPORT {

// Handles made and not yet freed; handles freed since the last reset.
long live_handles();
long freed_handles();
// The next adm_get_handle answers code (non-zero) without making a handle.
void fail_next_get(int code);
// Zeroes the freed count and drops a pending failure.
void reset();

}  // namespace adm_test
