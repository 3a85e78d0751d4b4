// Runs a piece of a test in a forked child with its standard output and
// standard error captured: for settings a library reads once per process.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velo_test {

struct ChildResult {
  int exit_code = -1;  // -1 when the child did not exit normally
  int signal = 0;      // the signal that ended it, if one did
  std::string out;     // what it wrote on standard output
  std::string err;     // what it wrote on standard error
};

// A variable paired with a null value is unset in the child.
using EnvList = std::vector<std::pair<std::string, const char*>>;

// The child sets `env`, runs `body`, flushes the standard streams and exits
// with 0 (or the code `body` passes to exit()).
ChildResult run_in_child(const std::function<void()>& body, const EnvList& env = {});

// Runs `body`, which makes gtest expectations, in a child as above, with
// `name` as its trace, and expects the child to end normally and without a
// failure (whose report then shows here). So a case of a table that crashes
// or fails shows alone, and the cases after it still run.
void expect_in_child(const std::string& name, const std::function<void()>& body,
                     const EnvList& env = {});

}  // namespace velo_test
