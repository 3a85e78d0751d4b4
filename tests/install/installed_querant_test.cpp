// querant installed into a prefix of its own and started by its path with
// neither VELO_HOME nor SCHEMESEARCHPATH set: its dialog comes up, from the
// Motif front end installed below that prefix, in the product's scheme
// below that prefix, also when started through a link from
// elsewhere. VELO_HOME, when set, still names the install root.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "prompt_exit.h"
#include "support/process.h"
#include "support/screenshot.h"
#include "support/tempdir.h"
#include "support/xdrive.h"
#include "support/xvfb.h"

namespace {

// The Linux scheme's background; Motif's own grey differs.
constexpr unsigned long kSchemeBackground = 0xd4d0c8;

TEST(InstalledQuerant, FindsTheSchemesBelowItsPrefix) {
  velo_test::TempDir work;
  std::string prefix = work.file("prefix");
  velo_test::RunOptions install;
  install.timeout_ms = 300000;
  velo_test::RunResult installed = velo_test::run_program(
      CMAKE_COMMAND, {"--install", VELO_BUILD_DIR, "--prefix", prefix}, install);
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  std::string querant = prefix + "/bin/querant";
  std::string link = work.file("elsewhere");
  ASSERT_EQ(symlink(querant.c_str(), link.c_str()), 0);

  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  velo_test::TempDir empty_home;
  const struct {
    const char *name;
    std::string program;
    std::vector<std::string> set_env;
    bool coloured;
  } cases[] = {
      {"installed_querant", querant, {}, true},
      {"installed_querant_by_link", link, {}, true},
      {"installed_querant_other_home", querant, {"VELO_HOME=" + empty_home.path()}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    velo_test::RunOptions options;
    options.set_env = c.set_env;
    options.unset_env = {"SCHEMESEARCHPATH"};
    if (c.set_env.empty()) options.unset_env.push_back("VELO_HOME");
    options.timeout_ms = 20000;
    double share = -1;
    velo_test::RunResult result = velo_test::RunAndAnswer(
        display, c.program, {"yes_no", "-prompt", "Installed?", "-prefer_gui"}, options, "Tarsel",
        15000, [&](Window window) {
          share = velo_test::PixelShare(display, window, kSchemeBackground);
          velo_test::Screenshot(display, window, c.name);
        });
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, PROMPT_EXIT_OK) << result.err;
    // Motif's own colours hold not a single pixel of the scheme's.
    EXPECT_TRUE(c.coloured ? share > 0.5 : share == 0.0) << share;
  }
  XCloseDisplay(display);
}

}  // namespace
