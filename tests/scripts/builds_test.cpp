// A compiler warning fails each of the test command's builds
// (scripts/builds.sh, cmake/Warnings.cmake), so that CI stops a new one,
// while a build by hand only shows it: a one-source project with the
// builds' warning settings, configured each way.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
