// querant's file dialog and the names a directory holds: each name is
// listed, shown readably, and answered byte for byte however it is chosen
// (its row clicked then OK, its row double-clicked, typed as the list shows
// it), in the C locale and in a UTF-8 one; a directory's name entered by
// a double-click on its row, and a file in it chosen. Guards against a name answered
// as another (a newline or tab dropped: another file, or none), a name
// missing from the lists because the locale has no character for its
// bytes, and a name cut or changed on its way to the answer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "prompt_exit.h"
#include "querant_dialog.h"
#include "support/tempdir.h"
#include "support/xdrive.h"

namespace {

using querant_test::AskInDialog;
using querant_test::Part;
using querant_test::PressKeys;

struct Name {
  const char *what;
  std::string bytes;
  // As the dialog shows it in the C locale and in a UTF-8 one, which is
  // what a person types.
  std::string shown_c, shown_utf8;
  // A directory, entered from the list of directories; the name chosen
  // is that of the first of the two files in it.
  bool directory = false;
};

void PrintTo(const Name &name, std::ostream *out) { *out << name.what; }

const std::string kLong = std::string(196, 'n') + ".txt";

const Name kNames[] = {
    {"blanks", " two  blanks ", " two  blanks ", " two  blanks "},
    {"newline", "new\nline.txt", "new\\012line.txt", "new\\012line.txt"},
    {"tab", "tab\there.txt", "tab\\011here.txt", "tab\\011here.txt"},
    {"escape", "esc\033[1m.txt", "esc\\033[1m.txt", "esc\\033[1m.txt"},
    // Latin-1 bytes: a character of the C locale, none of UTF-8.
    {"latin1", "caf\xe9.txt", "caf\xe9.txt", "caf\\351.txt"},
    {"backslash", "back\\351slash", "back\\\\351slash", "back\\\\351slash"},
    {"long", kLong, kLong, kLong},
    {"leading_dash", "-dash.txt", "-dash.txt", "-dash.txt"},
    {"star_directory", "star*dir", "star*dir", "star*dir", true},
    {"question_directory", "what?dir", "what?dir", "what?dir", true},
    {"bracket_directory", "br[ab]dir", "br[ab]dir", "br[ab]dir", true},
};

// The file chosen in each directory of the table (a second comes after it).
constexpr char kInDirectory[] = "in.txt";

enum class Way { kClickThenOk, kDoubleClick, kTyped };

const char *WayName(Way way) {
  return way == Way::kClickThenOk ? "click then OK" : way == Way::kDoubleClick ? "double-click"
                                                                              : "typed";
}

class QuerantFileNames : public ::testing::TestWithParam<Name> {};

// Each name alone in a directory of its own, chosen each way in each
// locale, on servers of their own at once.
TEST_P(QuerantFileNames, AnsweredByteForByteHoweverChosen) {
  const Name &name = GetParam();
  velo_test::TempDir dir, answers;  // the answers apart: the directory lists only the name
  std::string path;
  if (name.directory) {
    const std::string inside = dir.path() + "/" + name.bytes;
    ASSERT_EQ(mkdir(inside.c_str(), 0755), 0);
    path = dir.write(name.bytes + "/" + kInDirectory, "");
    dir.write(name.bytes + "/" + kInDirectory + "~", "");
  } else {
    path = dir.write(name.bytes, "");
  }
  struct Case {
    const char *locale;
    Way way;
    querant_test::Dialog dialog;
    std::string written;
    bool exists = false;
  };
  std::vector<Case> cases;
  for (const char *locale : {"C", "C.UTF-8"})
    for (Way way : {Way::kClickThenOk, Way::kDoubleClick, Way::kTyped})
      cases.push_back({locale, way, {}, "", false});
  std::vector<std::function<void(Display *)>> jobs;
  for (size_t i = 0; i < cases.size(); ++i) {
    jobs.push_back([&, i](Display *display) {
      Case &c = cases[i];
      const std::string out = answers.file("answer" + std::to_string(i));
      std::string shown =
          dir.path() + "/" + (std::string(c.locale) == "C" ? name.shown_c : name.shown_utf8);
      if (name.directory) shown += std::string("/") + kInDirectory;
      c.dialog = AskInDialog(
          display, {"file", "-prompt", "File?", "-directory", dir.path(), "-outfile", out},
          {std::string("LC_ALL=") + c.locale}, "Tarsel", [&](Window window) {
            if (c.way == Way::kTyped) {
              // The field starts with its text selected: typing replaces it.
              velo_test::TypeText(display, shown + "\n");
              return;
            }
            std::vector<Part> lists = querant_test::FileLists(display, window);
            ASSERT_EQ(lists.size(), 2u);
            if (name.directory) {
              // Its row is the one after . and ..; its two files show
              // as two rows where an empty list shows one.
              ASSERT_TRUE(querant_test::ClickRow(display, lists[0], 2, 2));
              ASSERT_TRUE(querant_test::ClickRow(display, lists[1], 1, 0))
                  << "the directory is not listed";
            }
            ASSERT_TRUE(
                querant_test::ClickRow(display, lists[1], 0, c.way == Way::kDoubleClick ? 2 : 1))
                << "the name is not listed";
            if (c.way == Way::kClickThenOk) querant_test::ClickFileOk(display, window);
          });
      c.written = velo_test::TempDir::read(out, &c.exists);
    });
  }
  querant_test::Servers servers(3);
  ASSERT_TRUE(servers.ok());
  servers.Run(jobs);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.locale) + ", " + WayName(c.way));
    EXPECT_TRUE(c.dialog.shown);
    EXPECT_EQ(c.dialog.result.status, PROMPT_EXIT_OK) << c.dialog.result.err;
    EXPECT_TRUE(c.exists);
    EXPECT_EQ(c.written, path);
  }
}

INSTANTIATE_TEST_SUITE_P(, QuerantFileNames, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<Name> &info) {
                           return std::string(info.param.what);
                         });

}  // namespace
