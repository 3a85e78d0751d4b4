// The version stamps of the two X libraries: the padded name, the version
// and the build date, printed exactly as formatted, and the notice box.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "imsg.h"
#include "libvelomotif.h"
#include "libveloui.h"

namespace {

// Runs the same checks on both libraries through a table of their functions. The stamp is
// formatted into a buffer, then printed while an imsg window sends the output to Keep, and the two
// texts must match.
std::string g_printed;
int Keep(void *, const char *text) {
  g_printed += text;
  return 0;
}

TEST(VersionStamp, LineIsPaddedAndPrintedAsFormatted) {
  struct {
    const char *name;
    int (*sprintf_verid)(char *);
    int (*print_verid)(void);
    const char *const *(*notice)(void);
  } libs[] = {{"libvelomotif", libvelomotif_sprintf_verid, libvelomotif_print_verid,
               libvelomotif_copyright_array},
              {"libveloui", libveloui_sprintf_verid, libveloui_print_verid,
               libveloui_copyright_array}};
  for (const auto &lib : libs) {
    SCOPED_TRACE(lib.name);
    char buffer[IMSG_SPRINTF_MAX];
    lib.sprintf_verid(buffer);
    std::string line = buffer;
    ASSERT_GT(line.size(), 36u);
    std::string name = lib.name;
    // The name is padded to 33 columns and followed by a blank: "libveloui" has 9 characters and
    // gets 24 blanks, then one more, which makes 34.
    EXPECT_EQ(line.substr(0, 34), name + std::string(33 - name.size(), ' ') + " ");
    EXPECT_NE(line.find(" ("), std::string::npos);
    EXPECT_EQ(line.substr(line.size() - 2), ")\n");

    imsg_window_t window = {Keep, nullptr};
    imsg_use_window(&window);
    // Keep appends, so text from the previous library must go first.
    g_printed.clear();
    lib.print_verid();
    imsg_window_t terminal = {nullptr, nullptr};
    imsg_use_window(&terminal);
    EXPECT_EQ(g_printed, line);

    const char *const *notice = lib.notice();
    int lines = 0;
    // A null pointer ends the notice; equal widths keep the box's right edge straight.
    for (; notice[lines] != nullptr; ++lines) EXPECT_EQ(std::strlen(notice[lines]), 73u);
    EXPECT_GT(lines, 2);
    EXPECT_NE(std::string(notice[2]).find(name), std::string::npos);
  }
}

}  // namespace
