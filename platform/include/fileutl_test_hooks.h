// Test hooks of the fileutl_ stand-in (C++ only, not part of the C interface).
#pragma once

namespace fileutl_test {

// The nth pattern lookup from now on (1 = the next one) fails with errno
// set to error; 0 switches the fault off. A fault fires once.
void fail_pattern_lookup(int nth, int error);

}  // namespace fileutl_test
