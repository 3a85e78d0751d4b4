// sim_test, files: where the stand-in makes its temporary files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim_test.h"

namespace sim_test {

// The base below which fileutl_tmpdir makes the private directory; nullopt
// (and reset()) gives TMPDIR, else /tmp, back.
SIM_TEST_API void set_tmp_base(const std::optional<std::string>& path);
// The private directory's path (made when needed), "" when it cannot be made.
SIM_TEST_API std::string tmp_dir();
// The names in the private directory now.
SIM_TEST_API std::vector<std::string> tmp_files();

}  // namespace sim_test
