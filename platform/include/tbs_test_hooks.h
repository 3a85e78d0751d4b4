// Test hooks of the tbs_ stand-in (C++ only, not part of the C interface).
#pragma once

#include "veloplatform_export.h"

#include <string>
#include <vector>

namespace tbs_test VELO_PLATFORM_EXPORT {

// Every internal-error line logged since the last clear, oldest first.
const std::vector<std::string> &internal_errors();
void clear_internal_errors();

}  // namespace tbs_test
