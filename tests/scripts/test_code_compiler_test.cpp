// cmake/test-code-compiler.sh making clang's precompiled header under the
// build compiler's (gcc's) rules: a header made again after its options or
// its source changed is made afresh, not on the old one, which clang would
// otherwise take for the header it is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.h"
#include "support/tempdir.h"

namespace {

using velo_test::TempDir;

velo_test::RunResult compile(const TempDir &dir, const std::vector<std::string> &arguments) {
  std::vector<std::string> args = {std::string(VELO_SOURCE_DIR) + "/cmake/test-code-compiler.sh",
                                   "clang++", "0", "g++", "-Winvalid-pch"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  velo_test::RunOptions options;
  options.cwd = dir.path();
  return velo_test::run_program("/bin/bash", args, options);
}

velo_test::RunResult make_header(const TempDir &dir, const std::string &option) {
  return compile(dir, {option, "-x", "c++-header", "-include", "pch.hxx", "pch.hxx.cxx", "-o",
                       "pch.hxx.gch"});
}

struct Change {
  const char *name;
  const char *option;  // of the second header and its user
  const char *header;  // the header's text the second time
};

TEST(TestCodeCompiler, PrecompiledHeaderMadeAgainAfterAChange) {
  const Change changes[] = {
      {"options", "-O1", "#include <vector>\n"},
      {"header", "-O0", "#include <vector>\ninline int shared_value() { return 7; }\n"},
  };
  for (const Change &change : changes) {
    SCOPED_TRACE(change.name);
    TempDir dir;
    dir.write("pch.hxx", "#include <vector>\n");
    dir.write("pch.hxx.cxx", "");
    velo_test::RunResult first = make_header(dir, "-O0");
    ASSERT_EQ(first.status, 0) << first.err;
    dir.write("pch.hxx", change.header);
    velo_test::RunResult again = make_header(dir, change.option);
    EXPECT_EQ(again.status, 0) << again.err;
    dir.write("user.cpp", "int main() { return std::vector<int>().size(); }\n");
    velo_test::RunResult user =
        compile(dir, {change.option, "-include", "pch.hxx", "-c", "user.cpp", "-o", "user.o"});
    EXPECT_EQ(user.status, 0) << user.err;
  }
}

}  // namespace
