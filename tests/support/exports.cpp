// The exports of a shared library, read with nm.
#include "support/exports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace velo_test {

namespace {

// nm's lines "<address> <type> <name>" of the defined dynamic symbols, the
// name demangled when demangle is set; each line given to take.
template <class Take>
void read_symbols(const std::string &library, bool demangle, Take take) {
  const std::string command =
      std::string("nm -D --defined-only ") + (demangle ? "-C " : "") + "'" + library + "'";
  FILE *nm = popen(command.c_str(), "r");
  if (nm == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return;
  }
  char line[8192];
  while (std::fgets(line, sizeof line, nm) != nullptr) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::istringstream fields(text);
    std::string address, type;
    if (!(fields >> address >> type)) continue;
    std::string name;
    std::getline(fields >> std::ws, name);
    if (!name.empty()) take(type, name);
  }
  EXPECT_EQ(pclose(nm), 0) << command;
}

}  // namespace

std::set<std::string> exported_functions(const std::string &library) {
  std::set<std::string> names;
  read_symbols(library, false, [&](const std::string &type, const std::string &name) {
    if ((type == "T" || type == "W") && name[0] != '_') names.insert(name);
  });
  EXPECT_FALSE(names.empty()) << library << " exports no function";
  return names;
}

std::set<std::string> exported_members(const std::string &library) {
  std::set<std::string> names;
  read_symbols(library, true, [&](const std::string &type, std::string name) {
    if (type != "T" || name.find('(') == std::string::npos) return;
    // A thunk is the function it adjusts for.
    for (const char *thunk : {"non-virtual thunk to ", "virtual thunk to "})
      if (name.rfind(thunk, 0) == 0) name.erase(0, std::string(thunk).size());
    names.insert(name);
  });
  return names;
}

bool takes_pointer(const std::string &signature) {
  // The parameter list: the last parenthesis pair at the top level, before
  // any qualifiers after it (" const").
  size_t close = signature.rfind(')');
  if (close == std::string::npos) return false;
  int depth = 0;
  size_t open = close;
  for (size_t i = close + 1; i-- > 0;) {
    if (signature[i] == ')') ++depth;
    if (signature[i] == '(' && --depth == 0) {
      open = i;
      break;
    }
  }
  int angle = 0;
  for (size_t i = open + 1; i < close; ++i) {
    const char c = signature[i];
    if (c == '<') ++angle;
    if (c == '>') --angle;
    if (c == '*' && angle == 0) return true;
  }
  return false;
}

}  // namespace velo_test
