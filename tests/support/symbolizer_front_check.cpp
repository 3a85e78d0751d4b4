// The sanitizer build's symbolizer front (symbolizer_front.cpp): it names
// the runtime's allocator from the symbol table and passes every other
// request to llvm-symbolizer, so that a printed report keeps its names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/process.h"
#include "support/tempdir.h"

namespace {

__attribute__((noinline)) int SymbolizedByTheRealOne(int x) { return x * 3 + 1; }

std::string Request(uintptr_t offset) {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  exe[n > 0 ? n : 0] = '\0';
  char line[PATH_MAX + 64];
  // The test programs are position-dependent: an address is its offset.
  std::snprintf(line, sizeof line, "CODE \"%s\" 0x%jx\n", exe, static_cast<uintmax_t>(offset));
  return line;
}

// A leak check that only matches suppressions asks for the allocator's
// frame alone: no symbolizer starts (its stand-in here leaves a mark).
TEST(SymbolizerFront, NamesTheAllocatorWithoutStartingTheSymbolizer) {
  void *(*allocate)(size_t) = &malloc;  // the runtime's, in this program
  velo_test::TempDir dir;
  dir.write("real", "#!/bin/sh\ntouch \"$0.ran\"\nexit 1\n");
  ASSERT_EQ(chmod(dir.file("real").c_str(), 0755), 0);
  velo_test::RunOptions options;
  options.set_env = {"VELO_REAL_SYMBOLIZER=" + dir.file("real")};
  options.input = Request(reinterpret_cast<uintptr_t>(allocate) + 1);
  velo_test::RunResult r = velo_test::run_program(VELO_SYMBOLIZER_FRONT, {"--inlines"}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "malloc\n??:0:0\n\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("real.ran")));
}

// A printed report asks for other frames: llvm-symbolizer names them, and
// answers every request from then on, one for no module at all included.
TEST(SymbolizerFront, PassesEveryOtherFrameToTheSymbolizer) {
  void *(*allocate)(size_t) = &malloc;
  velo_test::RunOptions options;
  options.input = Request(reinterpret_cast<uintptr_t>(&SymbolizedByTheRealOne) + 1) +
                  Request(reinterpret_cast<uintptr_t>(allocate) + 1) +
                  "CODE \"/nonexistent\" 0x10\n";
  velo_test::RunResult r = velo_test::run_program(VELO_SYMBOLIZER_FRONT, {"--inlines"}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  const size_t first = r.out.find("\n\n");
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(r.out.substr(0, first).find("SymbolizedByTheRealOne"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("malloc\n??:0:0\n\n", first), std::string::npos) << r.out;
  const size_t second = r.out.find("\n\n", first + 2);
  ASSERT_NE(second, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\n\n", second + 2), r.out.size() - 2) << r.out;
}

}  // namespace
