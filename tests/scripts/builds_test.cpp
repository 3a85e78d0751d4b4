// A compiler warning fails each of the test command's builds
// (scripts/builds.sh, cmake/Warnings.cmake), so that CI stops a new one,
// while a build by hand only shows it: a one-source project with the
// builds' warning settings, configured each way. And gcc's warning of an
// assertion hung unbraced under an `if`, which those builds cannot give
// (clang compiles the test code in both), from a scan of the test code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/tempdir.h"

namespace {

struct Build {
  const char *name;
  const char *configure;  // makes build/ from the project in the current directory
  bool fails;
};

TEST(Builds, AWarningFailsTheTestCommandsBuildsAlone) {
  const std::string source(VELO_SOURCE_DIR);
  const Build builds[] = {
      {"sanitizer", "velo_configure_sanitizer build", true},
      {"optimised", "velo_configure_release build", true},
      {"by hand", "cmake -S . -B build -G Ninja >/dev/null", false},
  };
  for (const Build &build : builds) {
    SCOPED_TRACE(build.name);
    velo_test::TempDir dir;
    dir.write("CMakeLists.txt", "cmake_minimum_required(VERSION 3.18)\nproject(warned CXX)\n"
                                "include(" + source + "/cmake/Warnings.cmake)\n"
                                "add_library(warned OBJECT warned.cpp)\n");
    dir.write("warned.cpp", "int warned() {\n  int unused = 0;\n  return 1;\n}\n");
    velo_test::RunOptions options;
    options.cwd = dir.path();
    options.timeout_ms = 180000;
    velo_test::RunResult r = velo_test::run_program(
        "/bin/bash",
        {"-c", "source \"$1\"/scripts/builds.sh && " + std::string(build.configure) +
                   " && cmake --build build",
         "-", source},
        options);
    EXPECT_EQ(r.status != 0, build.fails) << r.out << r.err;
    EXPECT_NE(r.out.find("warned.cpp:2:7:"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(r.out.find("error: unused variable") != std::string::npos, build.fails) << r.out;
  }
}

// The lines where an `if` takes a gtest assertion as its whole body with no
// `else` after it: gcc's -Wdangling-else (in -Wall) warns there, as the
// assertion expands to an if-else, and clang does not.
std::vector<int> unbraced_assertions(const std::string &text) {
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  // The first character at or after <at> that is no blank.
  auto next = [&text](size_t at) {
    return std::min(text.find_first_not_of(" \t\n", at), text.size());
  };
  std::vector<int> lines;
  for (size_t found = text.find("if"); found != std::string::npos;
       found = text.find("if", found + 2)) {
    if ((found > 0 && word(text[found - 1])) || text[next(found + 2)] != '(') continue;
    // Past the condition, then past the body's statement (its parentheses
    // and quoted text skipped) to what follows it.
    size_t at = next(found + 2) + 1;
    for (int depth = 1; at < text.size() && depth > 0; ++at)
      depth += text[at] == '(' ? 1 : text[at] == ')' ? -1 : 0;
    at = next(at);
    if (text.compare(at, 7, "EXPECT_") != 0 && text.compare(at, 7, "ASSERT_") != 0) continue;
    int depth = 0;
    char quote = 0;
    for (; at < text.size() && !(quote == 0 && depth == 0 && text[at] == ';'); ++at) {
      const char c = text[at];
      if (quote != 0) {
        if (c == '\\') ++at;
        else if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
      }
    }
    at = next(at + 1);
    if (text.compare(at, 4, "else") == 0 && !word(text[at + 4])) continue;
    lines.push_back(1 + int(std::count(text.begin(), text.begin() + found, '\n')));
  }
  return lines;
}

TEST(Builds, NoAssertionHangsUnbracedUnderAnIf) {
  const struct {
    const char *text;
    std::vector<int> lines;
  } cases[] = {
      {"if (a)\n  EXPECT_TRUE(b);\nx();\n", {1}},
      {"if (f(x)) ASSERT_EQ(g(\";)\"), 1) << \"(;\";\nelse\n", {}},
      {"if (f(x)) ASSERT_EQ(g(\";)\"), 1) << \"(;\";\nx();\n", {1}},
      {"if (a) {\n  EXPECT_TRUE(b);\n}\n", {}},
      {"if (a) EXPECT_TRUE(b);\nelse EXPECT_TRUE(c);\n", {}},
      {"for (;;)\n  EXPECT_TRUE(b);\n", {}},
  };
  for (const auto &c : cases) EXPECT_EQ(unbraced_assertions(c.text), c.lines) << c.text;
  // The test code and the benchmarks.
  std::string found;
  for (const char *dir : {"tests", "bench"}) {
    for (const auto &entry :
         std::filesystem::recursive_directory_iterator(std::string(VELO_SOURCE_DIR) + "/" + dir)) {
      const std::string extension = entry.path().extension();
      std::error_code error;
      // But the cases above, which have the shape on purpose.
      if ((extension != ".cpp" && extension != ".h") ||
          std::filesystem::equivalent(entry.path(), __FILE__, error))
        continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      for (int line : unbraced_assertions(text.str()))
        found += entry.path().string() + ":" + std::to_string(line) + "\n";
    }
  }
  EXPECT_EQ(found, "") << "brace these bodies, as gcc asks";
}

}  // namespace
