// What a shared library exports, as its users' dynamic linker sees it.
#pragma once

#include <set>
#include <string>

namespace velo_test {

// The functions a shared library exports: its defined dynamic text symbols,
// without the reserved names of the tool chain (a leading "_").
std::set<std::string> exported_functions(const std::string &library);

}  // namespace velo_test
