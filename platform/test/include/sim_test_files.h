// sim_test, files: where the stand-in makes its temporary files.
#pragma once

#include <optional>
#include <string>
#include <utility>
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

// tbs_file_type's table: (path suffix, names) rows, the first matching row
// wins; an empty table (and reset()) leaves only the built-in guesses.
SIM_TEST_API void set_file_types(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& table);

}  // namespace sim_test
