// The exports of a shared library, read with nm.
#include "support/exports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace velo_test {

std::set<std::string> exported_functions(const std::string &library) {
  std::set<std::string> names;
  const std::string command = "nm -D --defined-only '" + library + "'";
  FILE *nm = popen(command.c_str(), "r");
  if (nm == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return names;
  }
  char line[4096];
  while (std::fgets(line, sizeof line, nm) != nullptr) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name && (type == "T" || type == "W") && name[0] != '_')
      names.insert(name);
  }
  EXPECT_EQ(pclose(nm), 0) << command;
  EXPECT_FALSE(names.empty()) << library << " exports no function";
  return names;
}

}  // namespace velo_test
