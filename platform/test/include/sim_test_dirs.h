// sim_test, product directories: the install root found without VELO_HOME.
#pragma once

#include <string>

#include "sim_test.h"

namespace sim_test {

// The prefix below which the file at object_path (absolute, links resolved)
// was installed: its directory less the install's library or program
// directory ("lib", "bin"); "" when it lies in neither.
SIM_TEST_API std::string install_root_of(const std::string& object_path);
// The install root this process uses while VELO_HOME is unset or empty.
SIM_TEST_API std::string default_install_root();

}  // namespace sim_test
