// querant's dialogs in the colours of a scheme: on Xvfb (an X.Org server)
// querant asks for the scheme "Linux" along SCHEMESEARCHPATH, or in the
// product's configuration directory when that is unset, and the dialog shows
// its background; without the scheme it keeps Motif's own colours.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "prompt_exit.h"
#include "support/process.h"
#include "support/screenshot.h"
#include "support/tempdir.h"
#include "support/xdrive.h"
#include "support/xvfb.h"

namespace {

TEST(QuerantScheme, DialogShowsTheSchemesColours) {
  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  velo_test::TempDir with, without, home;
  mkdir(with.file("Linux").c_str(), 0755);
  with.write("Linux/palette", "! test palette\n#define Night #1010a0\n#define Day #f0f000\n");
  with.write("Linux/Linux", "*background: Night\n*foreground: Day\n");
  namespace fs = std::filesystem;
  fs::copy(fs::path(VELO_SOURCE_DIR) / "ui" / "config",
           home.file("config"), fs::copy_options::recursive);

  const struct {
    const char *name;
    std::vector<std::string> set_env;
    std::vector<std::string> unset_env;
    unsigned long background;
    bool coloured;
  } cases[] = {
      {"querant_scheme_linux", {"SCHEMESEARCHPATH=" + with.path() + "/%N%S"}, {}, 0x1010a0, true},
      {"querant_scheme_none", {"SCHEMESEARCHPATH=" + without.path() + "/%N%S"}, {}, 0x1010a0,
       false},
      {"querant_scheme_product", {"VELO_HOME=" + home.path()}, {"SCHEMESEARCHPATH"}, 0xd4d0c8,
       true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    velo_test::RunOptions options;
    options.set_env = c.set_env;
    options.unset_env = c.unset_env;
    options.timeout_ms = 20000;
    velo_test::RunResult result = velo_test::RunAndAnswer(
        display, QUERANT_PATH, {"yes_no", "-prompt", "Colours?", "-prefer_gui"}, options, "Tarsel",
        15000, [&](Window window) {
          EXPECT_NE(velo_test::Screenshot(display, window, c.name), "");
          double share = velo_test::PixelShare(display, window, c.background);
          if (c.coloured)
            EXPECT_GT(share, 0.5);
          else
            EXPECT_EQ(share, 0.0);
        });
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, PROMPT_EXIT_OK) << result.err;
    EXPECT_EQ(result.err, "");
  }
  XCloseDisplay(display);
}

}  // namespace
