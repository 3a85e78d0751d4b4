// Test hooks of the stg_ stand-in (C++ only, not part of the C interface).
#pragma once

#include "veloplatform_export.h"

#include <cstddef>

namespace stg_test VELO_PLATFORM_EXPORT {

// The nth allocation from now (1 = the next one) through stg_alloc,
// stg_malloc, stg_realloc or stg_area_strdup returns null; 0 switches it off.
// The switch fires once.
void fail_nth_allocation(long n);

// Blocks currently live in area (0: the stg_malloc blocks).
std::size_t live_blocks(int area);

}  // namespace stg_test
