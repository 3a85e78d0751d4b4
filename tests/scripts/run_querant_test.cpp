// scripts/run-querant.sh as a new user runs it: it says what each phase
// does and the build's progress as it goes, its first dialog comes up in
// the product's scheme from the tree, and a build that fails shows the
// compiler's error and ends with 125, a status querant never uses.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <string>

#include "prompt_exit.h"
#include "support/process.h"
#include "support/screenshot.h"
#include "support/tempdir.h"
#include "support/xdrive.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;

TEST(RunQuerant, FirstDialogComesUpInTheProductsScheme) {
  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  velo_test::RunOptions options;
  options.set_env = {std::string("VELO_BUILD=") + VELO_BUILD_DIR};
  options.unset_env = {"SCHEMESEARCHPATH", "VELO_HOME"};
  options.timeout_ms = 120000;
  velo_test::RunResult result = velo_test::RunAndAnswer(
      display, "/bin/bash",
      {std::string(VELO_SOURCE_DIR) + "/scripts/run-querant.sh", "yes_no", "-prompt",
       "First question?", "-prefer_gui"},
      options, "Tarsel", 100000, [&](Window window) {
        EXPECT_NE(velo_test::Screenshot(display, window, "run_querant_first_dialog"), "");
        // the Linux scheme's background
        EXPECT_GT(velo_test::PixelShare(display, window, 0xd4d0c8), 0.5);
      });
  XCloseDisplay(display);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, PROMPT_EXIT_OK) << result.err;
  for (const char *line : {"run-querant: installing", "run-querant: building querant\n",
                           "run-querant: running "})
    EXPECT_NE(result.err.find(line), std::string::npos) << line << " in:\n" << result.err;
}

TEST(RunQuerant, BrokenBuildShowsTheCompilerErrorAndExits125) {
  // A tree of the script's shape whose querant does not compile.
  velo_test::TempDir tree;
  fs::create_directory(tree.file("scripts"));
  for (const char *script : {"run-querant.sh", "setup.sh"})
    fs::copy_file(fs::path(VELO_SOURCE_DIR) / "scripts" / script,
                  fs::path(tree.file("scripts")) / script);
  tree.write("CMakeLists.txt",
             "cmake_minimum_required(VERSION 3.18)\nproject(broken CXX)\n"
             "add_executable(querant main.cpp)\n");
  tree.write("main.cpp", "int main() { return undeclared_name; }\n");

  velo_test::RunOptions options;
  options.timeout_ms = 120000;
  velo_test::RunResult result = velo_test::run_program(
      "/bin/bash", {tree.file("scripts/run-querant.sh"), "yes_no", "-prompt", "Never asked?"},
      options);
  EXPECT_EQ(result.status, 125) << result.err;
  EXPECT_NE(result.err.find("run-querant: configuring"), std::string::npos) << result.err;
  // The build's progress, shown as it went.
  EXPECT_NE(result.err.find("run-querant: [1/2] Building CXX object"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("undeclared_name"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("error"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("run-querant: building querant: failed"), std::string::npos)
      << result.err;
  EXPECT_EQ(result.err.find("run-querant: running"), std::string::npos) << result.err;
}

}  // namespace
