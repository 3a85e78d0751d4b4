// The language procedure: the locale name the toolkit found, retried
// without white space, with the toolkit's warnings when nothing fits; and
// the DISPLAY variable written from an open display.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/xvfb.h"
#include "ui_util.h"

namespace {

std::vector<std::string> g_warnings;
void KeepWarning(String text) { g_warnings.push_back(text); }

TEST(LanguageProc, RetriesWithoutWhiteSpaceAndWarnsWhenNothingFits) {
  XtSetWarningHandler(KeepWarning);
  struct {
    const char *name;
    const char *in_force;  // null: unchanged from before the call
    const char *warning;
  } cases[] = {
      {"C.UTF-8", "C.UTF-8", nullptr},
      {"C .UTF-8", "C.UTF-8", nullptr},
      {" C\t", "C", nullptr},
      {"xx_NOWHERE.bogus", nullptr, "locale not supported by C library, locale unchanged"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::setlocale(LC_ALL, "C");
    g_warnings.clear();
    std::string result = uiUtlLanguageProc(nullptr, const_cast<char *>(c.name), nullptr);
    EXPECT_EQ(result, c.in_force != nullptr ? c.in_force : "C");
    EXPECT_EQ(result, std::setlocale(LC_ALL, nullptr));
    if (c.warning != nullptr) {
      EXPECT_EQ(g_warnings, std::vector<std::string>{c.warning});
    } else {
      EXPECT_TRUE(g_warnings.empty());
    }
  }
  std::setlocale(LC_ALL, "C");
}

// The environment keeps the text for good; the fixture's later unsetenv
// drops it from the environment, so the test holds on to it.
const char *g_display_text = nullptr;

TEST(SetDisplayEV, WritesTheDisplayName) {
  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  unsetenv("DISPLAY");
  uiUtlSetDisplayEV(display);
  g_display_text = std::getenv("DISPLAY");
  ASSERT_NE(g_display_text, nullptr);
  EXPECT_EQ(std::string(std::getenv("DISPLAY")), DisplayString(display));
  EXPECT_EQ(std::string(std::getenv("DISPLAY")), x.display());
  XCloseDisplay(display);
}

}  // namespace
