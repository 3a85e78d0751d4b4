// The sanitizer build's symbolizer front (symbolizer_front.cpp): it names
// the runtime's allocator from the symbol table and passes every other
// request to llvm-symbolizer, the one the runtime would start, so that a
// printed report keeps its names; the fuzz targets, built alone, bring it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// What it cannot name goes to the symbolizer its test names, else to
// llvm-symbolizer from PATH, as the runtime starts it without the front: a
// fixed version's path left every report unnamed where another is installed.
TEST(SymbolizerFront, AsksTheSymbolizerTheRuntimeWouldStart) {
  velo_test::TempDir dir;
  for (const char *name : {"llvm-symbolizer", "named"}) {
    dir.write(name, std::string("#!/bin/sh\nwhile read -r request; do printf '") + name +
                        "\\n??:0:0\\n\\n'; done\n");
    ASSERT_EQ(chmod(dir.file(name).c_str(), 0755), 0);
  }
  const struct {
    std::vector<std::string> env;
    const char *answer;
  } cases[] = {
      {{"PATH=" + dir.path(), "VELO_REAL_SYMBOLIZER=" + dir.file("named")}, "named\n??:0:0\n\n"},
      {{"PATH=" + dir.path()}, "llvm-symbolizer\n??:0:0\n\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.answer);
    velo_test::RunOptions options;
    options.set_env = c.env;
    if (c.env.size() == 1) options.unset_env = {"VELO_REAL_SYMBOLIZER"};
    options.input = Request(reinterpret_cast<uintptr_t>(&SymbolizedByTheRealOne) + 1);
    velo_test::RunResult r = velo_test::run_program(VELO_SYMBOLIZER_FRONT, {"--inlines"}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.answer);
  }
}

// The symbolizer's answers pass whole, one per request, however long their
// lines: a name of 4,095 characters, a read's size, once ended the answer
// at its line feed and put the rest in the next answer.
TEST(SymbolizerFront, PassesLongAnswersWhole) {
  velo_test::TempDir dir;
  const std::string name(4095, 'n');
  dir.write("real", "#!/bin/sh\nwhile read -r request; do printf '" + name +
                        "\\nfile.cpp:1:1\\n\\n'; done\n");
  ASSERT_EQ(chmod(dir.file("real").c_str(), 0755), 0);
  velo_test::RunOptions options;
  options.set_env = {"VELO_REAL_SYMBOLIZER=" + dir.file("real")};
  const std::string request = Request(reinterpret_cast<uintptr_t>(&SymbolizedByTheRealOne) + 1);
  options.input = request + request;
  velo_test::RunResult r = velo_test::run_program(VELO_SYMBOLIZER_FRONT, {"--inlines"}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string answer = name + "\nfile.cpp:1:1\n\n";
  EXPECT_EQ(r.out, answer + answer);
}

#ifdef VELO_FUZZ_BUILD_DIR
// The fuzz targets' tests name it as their symbolizer: built alone
// (scripts/run-fuzz.sh on a fresh tree), they build it too, or a crash's
// report names no frame ("invalid path to external symbolizer").
TEST(SymbolizerFront, IsBuiltWithTheFuzzTargets) {
  velo_test::RunResult r = velo_test::run_program(
      "/bin/sh", {"-c", "ninja -C \"$0\" -t query velo_fuzz", VELO_FUZZ_BUILD_DIR});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\n    bin/llvm-symbolizer-front\n"), std::string::npos) << r.out;
}
#endif

}  // namespace
