// scripts/run-querant.sh as a new user runs it: it says what each phase
// does, its first dialog comes up in the product's scheme from the tree, and
// a build that fails shows the compiler's error and ends with 125, a status
// querant never uses.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/process.h"
#include "support/screenshot.h"
#include "support/tempdir.h"
#include "support/xdrive.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;

// The share of the window's pixels that have the given value (24-bit TrueColor).
double Share(Display *display, Window window, unsigned long pixel) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 0;
  XImage *image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes,
                            ZPixmap);
  if (image == nullptr) return 0;
  long same = 0;
  for (int y = 0; y < attributes.height; y++)
    for (int x = 0; x < attributes.width; x++) same += XGetPixel(image, x, y) == pixel;
  XDestroyImage(image);
  return static_cast<double>(same) / (attributes.width * attributes.height);
}

TEST(RunQuerant, FirstDialogComesUpInTheProductsScheme) {
  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  velo_test::RunOptions options;
  options.set_env = {std::string("VELO_BUILD=") + VELO_BUILD_DIR};
  options.unset_env = {"SCHEMESEARCHPATH", "VELO_HOME"};
  options.timeout_ms = 120000;
  velo_test::RunResult result;
  std::thread run([&] {
    result = velo_test::run_program(
        "/bin/bash",
        {std::string(VELO_SOURCE_DIR) + "/scripts/run-querant.sh", "yes_no", "-prompt",
         "First question?", "-prefer_gui"},
        options);
  });
  Window window = velo_test::FindWindowByName(display, "Tarsel", 100000);
  EXPECT_NE(window, 0u);
  if (window != 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let it draw
    EXPECT_NE(velo_test::Screenshot(display, window, "run_querant_first_dialog"), "");
    EXPECT_GT(Share(display, window, 0xd4d0c8), 0.5);  // the Linux scheme's background
    velo_test::FocusWindow(display, window);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    velo_test::PressKey(display, "Return");
  }
  run.join();
  XCloseDisplay(display);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 0) << result.err;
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
  EXPECT_NE(result.err.find("undeclared_name"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("error"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("run-querant: building querant: failed"), std::string::npos)
      << result.err;
  EXPECT_EQ(result.err.find("run-querant: running"), std::string::npos) << result.err;
}

}  // namespace
