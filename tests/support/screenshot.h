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

// The share (0 to 1) of the window's pixels that have the given value, as
// the server holds them (24-bit TrueColor: 0xRRGGBB); 0 when unreadable.
double PixelShare(Display *display, Window window, unsigned long pixel);

}  // namespace velo_test
