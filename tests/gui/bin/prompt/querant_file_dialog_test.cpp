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
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "prompt_exit.h"
#include "querant_dialog.h"
#include "support/locale.h"
#include "support/sanitized.h"
#include "support/selection_offer.h"
#include "support/skip.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "support/xbell.h"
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
    {"backslash_digits", "new\\012line.txt", "new\\\\012line.txt", "new\\\\012line.txt"},
    // The escape of a NUL, which stands for no name, as a name's own text.
    {"backslash_nul", "nu\\000l", "nu\\\\000l", "nu\\\\000l"},
    {"long", kLong, kLong, kLong},
    {"leading_dash", "-dash.txt", "-dash.txt", "-dash.txt"},
    {"star_directory", "star*dir", "star*dir", "star*dir", true},
    {"question_directory", "what?dir", "what?dir", "what?dir", true},
    {"bracket_directory", "br[ab]dir", "br[ab]dir", "br[ab]dir", true},
    {"photos_directory", "Photos [2023]", "Photos [2023]", "Photos [2023]", true},
};

// The file chosen in each directory of the table (a second comes after it).
constexpr char kInDirectory[] = "in.txt";

enum class Way { kClickThenOk, kDoubleClick, kTyped, kPasted };

const char *WayName(Way way) {
  return way == Way::kClickThenOk   ? "click then OK"
         : way == Way::kDoubleClick ? "double-click"
         : way == Way::kTyped       ? "typed"
                                    : "pasted";
}

class QuerantFileNames : public ::testing::TestWithParam<Name> {};

// A question for a file in a directory, in a locale, answered by `act`.
struct FileQuestion {
  std::string directory;
  const char *locale;
  std::function<void(Display *, Window)> act;
  std::vector<std::string> env = {};  // besides the locale
  // Once querant has ended, on the server it asked on.
  std::function<void(Display *)> ended = {};
};

// What it came to: the answer written, and the path it should be.
struct FileAnswer {
  querant_test::Dialog dialog;
  std::string written;
  bool exists = false;
};

// Asks each question of its own querant, on servers of their own (of
// `screen`) at once.
std::vector<FileAnswer> AskAll(const std::vector<FileQuestion> &questions,
                               const std::string &screen = "800x600x24") {
  velo_test::TempDir answers;  // apart: a directory asked about lists only its own names
  std::vector<FileAnswer> answered(questions.size());
  std::vector<std::function<void(Display *)>> jobs;
  for (size_t i = 0; i < questions.size(); ++i) {
    jobs.push_back([&, i](Display *display) {
      const FileQuestion &q = questions[i];
      const std::string out = answers.file("answer" + std::to_string(i));
      std::vector<std::string> env = q.env;
      env.push_back(std::string("LC_ALL=") + q.locale);
      answered[i].dialog = AskInDialog(
          display, {"file", "-prompt", "File?", "-directory", q.directory, "-outfile", out}, env,
          "Tarsel",
          [&](Window window) { q.act(display, window); });
      answered[i].written = velo_test::TempDir::read(out, &answered[i].exists);
      if (q.ended) q.ended(display);
    });
  }
  querant_test::Servers servers(3, screen);
  if (!servers.ok()) {
    ADD_FAILURE() << "no servers";
    return answered;
  }
  servers.Run(jobs);
  return answered;
}

void ExpectAnswered(const FileAnswer &answer, const std::string &path) {
  EXPECT_TRUE(answer.dialog.shown);
  EXPECT_EQ(answer.dialog.result.status, PROMPT_EXIT_OK) << answer.dialog.result.err;
  EXPECT_TRUE(answer.exists);
  EXPECT_EQ(answer.written, path);
}

// The name in `dir`: a file, or a directory with two files in it, the
// first of which is chosen. The path chosen.
std::string Plant(velo_test::TempDir &dir, const Name &name) {
  if (!name.directory) return dir.write(name.bytes, "");
  EXPECT_EQ(mkdir((dir.path() + "/" + name.bytes).c_str(), 0755), 0);
  dir.write(name.bytes + "/" + kInDirectory + "~", "");
  return dir.write(name.bytes + "/" + kInDirectory, "");
}

// Each name alone in a directory of its own, chosen each way in each
// locale, on servers of their own at once.
TEST_P(QuerantFileNames, AnsweredByteForByteHoweverChosen) {
  const Name &name = GetParam();
  velo_test::TempDir dir;
  const std::string path = Plant(dir, name);
  std::vector<FileQuestion> questions;
  std::vector<std::string> what;
  for (const char *locale : {"C", "C.UTF-8"})
    for (Way way : {Way::kClickThenOk, Way::kDoubleClick, Way::kTyped}) {
      std::string shown =
          dir.path() + "/" + (std::string(locale) == "C" ? name.shown_c : name.shown_utf8);
      if (name.directory) shown += std::string("/") + kInDirectory;
      what.push_back(std::string(locale) + ", " + WayName(way));
      questions.push_back({dir.path(), locale, [&name, way, shown](Display *display, Window window) {
                             if (way == Way::kTyped) {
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
                             ASSERT_TRUE(querant_test::ClickRow(display, lists[1], 0,
                                                                way == Way::kDoubleClick ? 2 : 1))
                                 << "the name is not listed";
                             if (way == Way::kClickThenOk) querant_test::ClickFileOk(display, window);
                           }});
    }
  std::vector<FileAnswer> answers = AskAll(questions);
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(what[i]);
    ExpectAnswered(answers[i], path);
  }
}

// The file a lossy paste answers instead of the name: its control
// characters or bytes of no character dropped, or a backslash and digits
// in it read as an escape. None where nothing is lost.
std::string Decoy(const std::string &what) {
  static const std::map<std::string, std::string> decoys = {
      {"newline", "newline.txt"},   {"tab", "tabhere.txt"},
      {"escape", "esc[1m.txt"},     {"latin1", "caf.txt"},
      {"backslash", "back\351slash"}, {"backslash_digits", "new\nline.txt"},
      {"backslash_nul", "nu"},
  };
  auto found = decoys.find(what);
  return found == decoys.end() ? "" : found->second;
}

// Each name's whole path pasted from another client as its own bytes (as
// a file manager or xclip offers it), from the clipboard and from the
// selection, in each locale: answered as those bytes, beside the file a
// lossy paste would answer.
TEST_P(QuerantFileNames, PastedAsItsOwnBytes) {
  const Name &name = GetParam();
  velo_test::TempDir dir;
  const std::string path = Plant(dir, name);
  const std::string decoy = Decoy(name.what);
  if (!decoy.empty()) dir.write(decoy, "");
  std::vector<FileQuestion> questions;
  std::vector<std::string> what;
  for (const char *locale : {"C", "C.UTF-8"})
    for (std::string selection : {"clipboard", "primary"}) {
      what.push_back(std::string(locale) + ", " + selection);
      questions.push_back({dir.path(), locale, [path, selection](Display *display, Window window) {
                             // The field's text starts selected: gone, the paste is all.
                             PressKeys(display, "BackSpace");
                             velo_test::SelectionOffer offer(DisplayString(display), selection, path);
                             ASSERT_TRUE(offer.ok());
                             if (selection == "clipboard") {
                               PressKeys(display, "shift+Insert");
                             } else {
                               Part field = querant_test::AnswerField(display, window);
                               ASSERT_NE(field.window, 0u);
                               velo_test::ClickAt(display, field.window, field.width - 30,
                                                  field.height / 2, 2);
                             }
                             EXPECT_TRUE(offer.Taken()) << "the paste never arrived";
                             PressKeys(display, "Return");
                           }});
    }
  std::vector<FileAnswer> answers = AskAll(questions);
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(what[i]);
    ExpectAnswered(answers[i], path);
  }
}

// A name pasted from an owner that offers it as compound text alone (an
// older client), answering TEXT with it too: its characters are the name,
// as UTF8_STRING gives them, never its escape sequences (the decoy) nor
// nothing at all.
TEST(QuerantFileDialog, PastedCompoundTextIsItsCharacters) {
  struct Row {
    const char *what;
    std::string compound, name;
  } const rows[] = {
      {"latin-1 half", "caf\xe9.txt", "caf\xc3\xa9.txt"},
      {"switched to greek", "\x1b\x2d\x46\xe1\xe2.txt", "\xce\xb1\xce\xb2.txt"},
  };
  velo_test::TempDir dir;
  std::vector<FileQuestion> questions;
  std::vector<std::string> paths, what;
  for (const Row &row : rows) {
    const std::string path = dir.write(row.name, "");
    dir.write(row.compound, "");  // the raw bytes as a name
    for (const char *locale : {"C", "C.UTF-8"}) {
      paths.push_back(path);
      what.push_back(std::string(row.what) + ", " + locale);
      const std::string whole = dir.path() + "/" + row.compound;
      questions.push_back({dir.path(), locale, [whole](Display *display, Window) {
                             PressKeys(display, "BackSpace");
                             velo_test::SelectionOffer offer(DisplayString(display), "clipboard",
                                                             whole, "COMPOUND_TEXT", true);
                             ASSERT_TRUE(offer.ok());
                             PressKeys(display, "shift+Insert");
                             EXPECT_TRUE(offer.Taken()) << "the paste never arrived";
                             PressKeys(display, "Return");
                           }});
    }
  }
  std::vector<FileAnswer> answers = AskAll(questions);
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(what[i]);
    ExpectAnswered(answers[i], paths[i]);
  }
}

// A paste into the middle of a typed name, with a selection and without,
// from the clipboard: the pasted text goes where the cursor is (the
// selection replaced), and what is typed next follows it.
TEST(QuerantFileDialog, PasteInTheMiddleThenTyping) {
  struct Row {
    const char *what, *keys_before;
    std::string answered;
  } const rows[] = {
      {"at the cursor", "Left", "aP\nYb"},
      {"over a selection", "Left shift+Left", "P\nYb"},
  };
  velo_test::TempDir dir;
  std::vector<FileQuestion> questions;
  for (const Row &row : rows) {
    const std::string start = dir.path() + "/ab";
    questions.push_back({dir.path(), "C.UTF-8", [row, start](Display *display, Window) {
                           PressKeys(display, "BackSpace");
                           velo_test::TypeText(display, start);
                           PressKeys(display, row.keys_before);
                           velo_test::SelectionOffer offer(DisplayString(display), "clipboard",
                                                           "P\n");
                           ASSERT_TRUE(offer.ok());
                           PressKeys(display, "shift+Insert");
                           EXPECT_TRUE(offer.Taken()) << "the paste never arrived";
                           velo_test::TypeText(display, "Y");
                           PressKeys(display, "Return");
                         }});
  }
  std::vector<FileAnswer> answers = AskAll(questions);
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(rows[i].what);
    ExpectAnswered(answers[i], dir.path() + "/" + rows[i].answered);
  }
}

// Names in GB18030, whose characters' second bytes include a backslash
// (0x81 0x5c is one character): shown as written, and answered byte for
// byte however chosen; never read as an escape after the backslash byte
// (the sibling "\x81" and a newline), nor refused; a directory of such a
// name entered.
TEST(QuerantFileDialog, Gb18030NamesAnsweredByteForByte) {
  const std::string locpath = velo_test::BuiltLocale("zh_CN.GB18030", "zh_CN", "GB18030");
  if (locpath.empty()) VELO_SKIP(locale) << velo_test::LocaleLacking("zh_CN.GB18030");
  // By name: the sibling first.
  const std::string names[] = {"\x81\n", "\x81\x5c" "012", "\x81\x5c" "abc"};
  velo_test::TempDir dir;
  for (const std::string &name : names) dir.write(name, "");
  const Name directory = {"", "\x81\x5c" "dir", "", "", true};
  const std::string in_directory = Plant(dir, directory);
  std::vector<FileQuestion> questions;
  std::vector<std::string> paths, what;
  auto ask = [&](const std::string &path, const std::string &said,
                 std::function<void(Display *, Window)> act) {
    paths.push_back(path);
    what.push_back(said);
    questions.push_back({dir.path(), "zh_CN.GB18030", act, {"LOCPATH=" + locpath}});
  };
  for (size_t row : {1, 2})
    for (Way way : {Way::kClickThenOk, Way::kDoubleClick, Way::kPasted}) {
      const std::string path = dir.path() + "/" + names[row];
      ask(path, std::string(WayName(way)) + ", row " + std::to_string(row),
          [=](Display *display, Window window) {
            if (way == Way::kPasted) {
              PressKeys(display, "BackSpace");
              velo_test::SelectionOffer offer(DisplayString(display), "clipboard", path, "STRING");
              ASSERT_TRUE(offer.ok());
              PressKeys(display, "shift+Insert");
              EXPECT_TRUE(offer.Taken()) << "the paste never arrived";
              PressKeys(display, "Return");
              return;
            }
            std::vector<Part> lists = querant_test::FileLists(display, window);
            ASSERT_EQ(lists.size(), 2u);
            const int clicks = way == Way::kDoubleClick ? 2 : 1;
            ASSERT_TRUE(querant_test::ClickRow(display, lists[1], row, clicks));
            if (way == Way::kClickThenOk) querant_test::ClickFileOk(display, window);
          });
    }
  ask(in_directory, "directory entered", [](Display *display, Window window) {
    std::vector<Part> lists = querant_test::FileLists(display, window);
    ASSERT_EQ(lists.size(), 2u);
    // Its row is the one after . and ..; its two files show as two rows.
    ASSERT_TRUE(querant_test::ClickRow(display, lists[0], 2, 2));
    ASSERT_TRUE(querant_test::ClickRow(display, lists[1], 1, 0)) << "not entered";
    ASSERT_TRUE(querant_test::ClickRow(display, lists[1], 0, 2));
  });
  std::vector<FileAnswer> answers = AskAll(questions);
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(what[i]);
    ExpectAnswered(answers[i], paths[i]);
  }
}

using velo_test::kSanitized;

// The value each paste brings is freed however the paste ends: taken,
// refused for its NUL, or taken as compound text after the owner refused
// the other types. In the sanitizer build querant's leak report (the X
// library's own leaks no longer set aside, as the value comes from it)
// holds no block of the value's size; as shipped, the rows only answer.
TEST(QuerantFileDialog, PastedValuesAreFreed) {
  velo_test::TempDir dir, leaks;
  // A size no other block of querant's has.
  const std::string name(211, 'v');
  const std::string path = dir.write(name, "");
  std::string suppressions;
  for (std::string line : {"libXt.so", "libXm.so", "libMrm.so", "libfontconfig.so", "libXft.so",
                           "libXrender.so", "libXext.so", "libICE.so", "libSM.so"})
    suppressions += "leak:" + line + "\n";
  const std::string supp = leaks.write("supp", suppressions);
  const struct {
    const char *what;
    std::string pasted, type;
    bool taken;
  } rows[] = {
      {"taken", path, "UTF8_STRING", true},
      {"holding a NUL", path.substr(0, path.size() - 1) + std::string(1, '\0'), "STRING", false},
      {"compound text alone", path, "COMPOUND_TEXT", true},
  };
  std::vector<FileQuestion> questions;
  for (size_t i = 0; i < std::size(rows); ++i) {
    std::vector<std::string> env;
    if (kSanitized)
      env = {"ASAN_OPTIONS=detect_leaks=1:log_path=" + leaks.file("leak" + std::to_string(i)),
             "LSAN_OPTIONS=print_suppressions=0:suppressions=" + supp};
    questions.push_back({dir.path(), "C.UTF-8",
                         [&, i](Display *display, Window) {
                           PressKeys(display, "BackSpace");
                           velo_test::SelectionOffer offer(DisplayString(display), "clipboard",
                                                           rows[i].pasted, rows[i].type, true);
                           ASSERT_TRUE(offer.ok());
                           PressKeys(display, "shift+Insert");
                           EXPECT_TRUE(offer.Taken()) << "the paste never arrived";
                           if (!rows[i].taken) velo_test::TypeText(display, path);
                           PressKeys(display, "Return");
                         },
                         env});
  }
  std::vector<FileAnswer> answers = AskAll(questions);
  const std::string value_size = " of " + std::to_string(rows[0].pasted.size() + 1) + " byte(s)";
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(rows[i].what);
    // The leak report, when there is one, goes to its file, not stderr;
    // another leak of the X library's may end querant by its status.
    EXPECT_TRUE(answers[i].dialog.shown);
    if (!kSanitized) {
      EXPECT_EQ(answers[i].dialog.result.status, PROMPT_EXIT_OK);
    }
    EXPECT_TRUE(answers[i].exists);
    EXPECT_EQ(answers[i].written, path);
    const std::string report =
        velo_test::TempDir::read(leaks.file("leak" + std::to_string(i)) + "." +
                                 std::to_string(answers[i].dialog.result.pid));
    EXPECT_EQ(report.find(value_size), std::string::npos) << report;
  }
}

// Something the dialog must refuse, brought in on a question's server.
struct Refused {
  std::string what;
  const char *locale;
  std::function<void(Display *, Window)> bring;
};

// Each row's question in `directory`: what it brings is refused with the
// bell, and `typed` (a path), typed next with Return, is answered. The
// bell is heard once querant has ended: the server rang it before it
// closed that connection.
void ExpectRefusedThenTyped(const std::string &directory, const std::vector<Refused> &rows,
                            const std::string &typed) {
  std::vector<FileQuestion> questions;
  std::vector<std::unique_ptr<velo_test::BellWatch>> bells(rows.size());
  std::vector<char> rang(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    std::unique_ptr<velo_test::BellWatch> *bell = &bells[i];
    char *heard = &rang[i];
    const std::function<void(Display *, Window)> bring = rows[i].bring;
    questions.push_back({directory, rows[i].locale,
                         [=](Display *display, Window window) {
                           *bell = std::make_unique<velo_test::BellWatch>(DisplayString(display));
                           ASSERT_TRUE((*bell)->ok());
                           bring(display, window);
                           velo_test::TypeText(display, typed + "\n");
                         },
                         {},
                         [=](Display *) {
                           *heard = *bell != nullptr && (*bell)->Rang();
                           bell->reset();
                         }});
  }
  std::vector<FileAnswer> answers = AskAll(questions);
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(rows[i].what);
    ExpectAnswered(answers[i], typed);
    EXPECT_TRUE(rang[i]) << "no bell";
  }
}

// A path holding a NUL pasted from another client as each text type, in
// each locale, from the clipboard and from the middle button's selection,
// into the selection's field and into the filter: no file's name holds
// one, so the paste is refused whole and the field keeps what it had.
// Never the sibling whose name holds the escape's four characters, nor a
// name cut or joined at the NUL.
TEST(QuerantFileDialog, PasteHoldingANulIsRefused) {
  velo_test::TempDir dir;
  for (const char *decoy : {"nu\\000l", "nu", "nul", "l"}) dir.write(decoy, "");
  const std::string pasted = dir.path() + "/nu" + std::string(1, '\0') + "l";
  enum Into { kClipboard, kPrimary, kFilter };
  auto paste = [pasted](const char *type, Into into) {
    return [=](Display *display, Window window) {
      const Part field = into == kFilter ? querant_test::FilterField(display, window)
                                         : querant_test::AnswerField(display, window);
      ASSERT_NE(field.window, 0u);
      if (into == kFilter) velo_test::ClickAt(display, field.window, field.width - 10, field.height / 2);
      PressKeys(display, into == kFilter ? "ctrl+slash" : "BackSpace");
      velo_test::SelectionOffer offer(DisplayString(display),
                                      into == kPrimary ? "primary" : "clipboard", pasted, type,
                                      true);
      ASSERT_TRUE(offer.ok());
      if (into == kPrimary)
        velo_test::ClickAt(display, field.window, field.width - 30, field.height / 2, 2);
      else
        PressKeys(display, "shift+Insert");
      EXPECT_TRUE(offer.Taken()) << "the paste never arrived";
      if (into == kFilter) {
        // Back to the selection's field, its text selected: typing replaces it.
        const Part answer = querant_test::AnswerField(display, window);
        velo_test::ClickAt(display, answer.window, answer.width - 10, answer.height / 2);
        PressKeys(display, "ctrl+slash");
      }
    };
  };
  std::vector<Refused> rows;
  for (const char *locale : {"C", "C.UTF-8"})
    for (const char *type : {"UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT"})
      rows.push_back({std::string(locale) + ", " + type, locale, paste(type, kClipboard)});
  for (const char *type : {"UTF8_STRING", "STRING"}) {
    rows.push_back({std::string("primary, ") + type, "C.UTF-8", paste(type, kPrimary)});
    rows.push_back({std::string("filter, ") + type, "C.UTF-8", paste(type, kFilter)});
  }
  ExpectRefusedThenTyped(dir.path(), rows, dir.write("typed", ""));
}

// Typed text that stands for no name: a NUL's escape, a backslash that
// starts no escape. OK is refused and the dialog waits for a name; never
// the sibling whose name is the text as typed (which the dialog shows
// with its backslash doubled).
TEST(QuerantFileDialog, TypedTextOfNoNameIsNotAnswered) {
  velo_test::TempDir dir;
  std::vector<Refused> rows;
  for (const char *text : {"nu\\000l", "a\\b", "a\\400", "end\\"}) {
    const std::string path = dir.write(text, "");
    rows.push_back({text, "C.UTF-8", [path](Display *display, Window) {
                      velo_test::TypeText(display, path + "\n");
                      PressKeys(display, "ctrl+slash");  // all selected: typing replaces it
                    }});
  }
  ExpectRefusedThenTyped(dir.path(), rows, dir.write("typed", ""));
}

// A directory entered whose name is long against its list's half, on a
// small and a common screen: each list is at least as wide afterwards as
// before (a long tail of the path shown is cut instead), never a sliver
// showing "." and ".." in a wide dialog. In the product's fonts, which
// draw names wider than Motif's own.
TEST(QuerantFileDialog, ListsKeepTheirWidthsEnteringLongNames) {
  const std::string names[] = {"Photos [2023]", "quarterly-reports-2023"};
  velo_test::TempDir dir;
  for (const std::string &name : names) Plant(dir, {"", name, "", "", true});
  for (const char *screen : {"640x480x24", "1024x768x24"}) {
    struct Widths {
      int before[2] = {}, after[2] = {};
    };
    std::vector<Widths> widths(std::size(names));
    std::vector<FileQuestion> questions;
    for (size_t i = 0; i < std::size(names); ++i) {
      Widths *measured = &widths[i];
      const size_t row = 2 + i;  // after . and .., by name
      questions.push_back(
          {dir.path(), "C.UTF-8",
           [measured, row](Display *display, Window window) {
             auto measure = [&](int *into) {
               ASSERT_TRUE(querant_test::Settle(display, window));
               std::vector<Part> lists = querant_test::FileLists(display, window);
               ASSERT_EQ(lists.size(), 2u);
               for (int which : {0, 1}) into[which] = lists[which].width;
             };
             measure(measured->before);
             std::vector<Part> lists = querant_test::FileLists(display, window);
             ASSERT_EQ(lists.size(), 2u);
             ASSERT_TRUE(querant_test::ClickRow(display, lists[0], row, 2));
             // Its two files listed (one row where an empty list shows one).
             ASSERT_TRUE(querant_test::ClickRow(display, lists[1], 1, 0)) << "not entered";
             measure(measured->after);
             PressKeys(display, "Escape");
           },
           {"SCHEMESEARCHPATH=" + std::string(VELO_SOURCE_DIR) + "/ui/config/%T/%N%S"}});
    }
    std::vector<FileAnswer> answers = AskAll(questions, screen);
    for (size_t i = 0; i < answers.size(); ++i) {
      SCOPED_TRACE(std::string(screen) + ", " + names[i]);
      EXPECT_TRUE(answers[i].dialog.shown);
      EXPECT_EQ(answers[i].dialog.result.status, PROMPT_EXIT_ABORT) << answers[i].dialog.result.err;
      for (int which : {0, 1})
        EXPECT_GE(widths[i].after[which], widths[i].before[which])
            << (which == 0 ? "Directories" : "Files") << " list";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, QuerantFileNames, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<Name> &info) {
                           return std::string(info.param.what);
                         });

// Ordinary names show as written in a locale that can show them: a
// directory's row entered, the path of a file in it shows in the field as
// written (no escape for '[', '*' or '?'), and the file is answered. The
// filter, given such a directory's path as written, lists that directory
// rather than reading its '[' as a pattern.
TEST(QuerantFileDialog, OrdinaryNamesShowAsWrittenAndAreEntered) {
  const std::string names[] = {"Photos [2023]", "Stra\xc3\x9f" "e", "\xe6\x97\xa5\xe6\x9c\xac",
                               "a*b?"};
  velo_test::TempDir dir;
  std::vector<FileQuestion> questions;
  std::vector<std::string> paths, what;
  std::vector<std::string> shown(std::size(names) + 1);
  for (size_t i = 0; i <= std::size(names); ++i) {
    const bool by_filter = i == std::size(names);
    const std::string &name = names[by_filter ? 0 : i];
    if (!by_filter) Plant(dir, {"", name, "", "", true});
    const std::string path = dir.path() + "/" + name + "/" + kInDirectory;
    paths.push_back(path);
    what.push_back(name + (by_filter ? ", by the filter" : ", by its row"));
    // Sorted by name, after . and ..
    size_t row = 2;
    for (const std::string &other : names) row += other < name ? 1 : 0;
    const std::string filter = dir.path() + "/" + name + "/*\n";
    std::string *seen = &shown[i];
    questions.push_back({by_filter ? "/" : dir.path(), "C.UTF-8", [=](Display *display,
                                                                       Window window) {
      std::vector<Part> lists = querant_test::FileLists(display, window);
      ASSERT_EQ(lists.size(), 2u);
      const Part answer = querant_test::AnswerField(display, window);
      if (by_filter) {
        const Part field = querant_test::FilterField(display, window);
        ASSERT_LT(field.y, answer.y);
        velo_test::ClickAt(display, field.window, field.width - 10, field.height / 2);
        PressKeys(display, "ctrl+slash");
        velo_test::TypeText(display, filter);
      } else {
        ASSERT_TRUE(querant_test::ClickRow(display, lists[0], row, 2));
      }
      // Its two files listed (one row where an empty list shows one).
      ASSERT_TRUE(querant_test::ClickRow(display, lists[1], 1, 0)) << "not entered";
      ASSERT_TRUE(querant_test::ClickRow(display, lists[1], 0, 1));
      velo_test::ClickAt(display, answer.window, answer.width - 10, answer.height / 2);
      // Selected whole, as another client reads it; the filter may own
      // the selection until the field's keys are handled.
      velo_test::Wait("the field selected whole").every(0).until([&] {
        PressKeys(display, "ctrl+slash");  // select all
        *seen = velo_test::PrimarySelection(display, 3000, "UTF8_STRING", window);
        return *seen == path;
      });
      PressKeys(display, "Return");
    }});
  }
  std::vector<FileAnswer> answers = AskAll(questions);
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(what[i]);
    EXPECT_EQ(shown[i], paths[i]);
    ExpectAnswered(answers[i], paths[i]);
  }
}

}  // namespace
