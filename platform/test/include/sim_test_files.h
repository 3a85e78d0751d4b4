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

// The fault-plan name (sim_test::fail) of the close of a temporary stream:
// asked when fileutl_tmpfile_ext or fileutl_tmpfile_ext_binary makes one,
// so that the nth stream made fails at its fclose with errno code after its
// data has reached the file, as a stream on a server that reports a lost
// write only at the close does.
constexpr char kTmpfileClose[] = "fileutl_tmpfile_close";

// tbs_file_type's table: (path suffix, names) rows, the first matching row
// wins; an empty table (and reset()) leaves only the built-in guesses.
SIM_TEST_API void set_file_types(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& table);

}  // namespace sim_test
