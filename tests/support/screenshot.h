// Screenshots for a person to look at: a window's pixels as a PNG file in
// the build tree's test-artifacts/screenshots directory (not committed).
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace velo_test {

// Writes <artifacts>/<name>.png with what the screen shows of `window` (a
// part off the screen is left out);
// returns the path, or the empty text when it could not be taken.
std::string Screenshot(Display *display, Window window, const std::string &name);

// Where screenshots go: VELO_TEST_ARTIFACT_DIR when set, else the build's.
std::string ScreenshotDir();

}  // namespace velo_test
