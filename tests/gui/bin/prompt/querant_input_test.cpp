// What reaches querant's answer from its Motif dialogs, driven from outside
// as a person does: keys, selections pasted from another client (CLIPBOARD
// with Shift+Insert, PRIMARY with the middle button), the lists' keys, and
// what the server shows. Guards against control characters pasted into an
// answer, a password that is not the one its stars show (its own stars
// pasted or dragged back in), a list answering an item never shown
// selected, Return doing nothing on a focused button, the file dialog
// turning to a directory it never listed, and file names that a list cuts
// to the same text.
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "prompt_exit.h"
#include "querant_dialog.h"
#include "support/process.h"
#include "support/selection_offer.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "support/xdrive.h"

namespace {

using querant_test::AnswerField;
using querant_test::AskInDialog;
using querant_test::DialogTitle;
using querant_test::PressKeys;

// One thing the user does in the dialog.
struct Act {
  enum Kind { kKeys, kClipboard, kPrimary, kFirstFile, kMiddle, kDragFirst, kFilterReturn } kind;
  std::string text;    // keys, or the bytes another client offers
  std::string target;  // the type it offers them as; empty: xclip's own
};
Act Keys(const std::string &keys) { return {Act::kKeys, keys, ""}; }
// Offered on CLIPBOARD, pasted with Shift+Insert.
Act Clipboard(const std::string &bytes, const std::string &target = "") {
  return {Act::kClipboard, bytes, target};
}
// Offered on PRIMARY, pasted with the middle button at the field's end.
Act Primary(const std::string &bytes) { return {Act::kPrimary, bytes, ""}; }
// A click on the first name of the file dialog's list of files.
Act FirstFile() { return {Act::kFirstFile, "", ""}; }
// The middle button at the field's end, pasting PRIMARY whoever holds it.
Act Middle() { return {Act::kMiddle, "", ""}; }
// The field's first character dragged with the middle button to its end.
Act DragFirst() { return {Act::kDragFirst, "", ""}; }
// Return in the file dialog's filter, which lists its directory anew.
Act FilterReturn() { return {Act::kFilterReturn, "", ""}; }

// Waits until no client holds the pointer: a drag and its drop are over.
bool PointerFree(Display *display) {
  return velo_test::Wait("the pointer free").every(10).quiet().until([&] {
    if (XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync, GrabModeAsync,
                     None, None, CurrentTime) != GrabSuccess)
      return false;
    XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    return true;
  });
}

// Does what the user does; a paste from another client is done once the
// dialog has taken the text (later keys meet the field with it).
void Do(Display *display, Window dialog, const Act &act) {
  switch (act.kind) {
    case Act::kKeys:
      PressKeys(display, act.text);
      return;
    case Act::kClipboard: {
      velo_test::SelectionOffer offer(DisplayString(display), "clipboard", act.text, act.target);
      ASSERT_TRUE(offer.ok());
      PressKeys(display, "shift+Insert");
      EXPECT_TRUE(offer.Taken()) << "the paste never arrived";
      return;
    }
    case Act::kFirstFile: {
      std::vector<querant_test::Part> lists = querant_test::FileLists(display, dialog);
      ASSERT_EQ(lists.size(), 2u);
      EXPECT_TRUE(querant_test::ClickRow(display, lists[1], 0));
      return;
    }
    case Act::kPrimary: {
      velo_test::SelectionOffer offer(DisplayString(display), "primary", act.text, act.target);
      ASSERT_TRUE(offer.ok());
      querant_test::Part field = AnswerField(display, dialog);
      ASSERT_NE(field.window, 0u);
      velo_test::ClickAt(display, field.window, field.width - 30, field.height / 2, 2);
      EXPECT_TRUE(offer.Taken()) << "the paste never arrived";
      return;
    }
    case Act::kMiddle: {
      querant_test::Part field = AnswerField(display, dialog);
      ASSERT_NE(field.window, 0u);
      velo_test::ClickAt(display, field.window, field.width - 30, field.height / 2, 2);
      return;
    }
    case Act::kDragFirst: {
      querant_test::Part field = AnswerField(display, dialog);
      ASSERT_NE(field.window, 0u);
      velo_test::DragWith(display, field.window, 11, field.width - 30, field.height / 2, 2);
      EXPECT_TRUE(PointerFree(display)) << "the drag never ended";
      return;
    }
    case Act::kFilterReturn: {
      querant_test::Part filter = querant_test::FilterField(display, dialog);
      ASSERT_LT(filter.y, AnswerField(display, dialog).y);
      velo_test::ClickAt(display, filter.window, filter.width - 10, filter.height / 2);
      PressKeys(display, "Return");
      return;
    }
  }
}

// A question for a dialog: querant's arguments (-outfile is added), its
// environment, and what the user does once the dialog shows; `note` keeps
// what the user saw.
struct DialogQuestion {
  std::vector<std::string> args;
  std::vector<std::string> env;
  std::function<void(Display *, Window, std::string *note)> act;
};

// A question answered by keys alone, and what they should answer.
struct KeysRow {
  std::vector<std::string> args;
  const char *keys;
  int status;
  const char *answer;  // null: none written
};

struct Asked {
  querant_test::Dialog dialog;
  std::string written;  // the output file
  bool exists = false;
  std::string note;
};

class QuerantInput : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(servers_.ok()); }
  // Asks each question of its own querant, several at once; in order.
  std::vector<Asked> AskAll(const std::vector<DialogQuestion> &questions) {
    std::vector<Asked> asked(questions.size());
    std::vector<std::function<void(Display *)>> jobs;
    for (size_t i = 0; i < questions.size(); ++i)
      jobs.push_back([&, i](Display *display) {
        const DialogQuestion &q = questions[i];
        const std::string out = dir_.file("answer" + std::to_string(i));
        std::vector<std::string> args = q.args;
        if (args[0] != "proceed" && args[0] != "yes_no") args.insert(args.end(), {"-outfile", out});
        asked[i].dialog = AskInDialog(
            display, args, q.env, DialogTitle(args[0]),
            [&](Window window) { q.act(display, window, &asked[i].note); });
        asked[i].written = velo_test::TempDir::read(out, &asked[i].exists);
      });
    servers_.Run(jobs);
    return asked;
  }
  // Asks each row's question `runs_each` times, typing its keys as soon
  // as the dialog shows, and checks what each answered.
  void AnswerByKeys(const std::vector<KeysRow> &rows, int runs_each = 1) {
    std::vector<DialogQuestion> questions;
    for (const KeysRow &row : rows)
      for (int run = 0; run < runs_each; ++run) {
        const std::string keys = row.keys;
        questions.push_back({row.args, {}, [keys](Display *display, Window, std::string *) {
                               PressKeys(display, keys);
                             }});
      }
    std::vector<Asked> asked = AskAll(questions);
    for (size_t i = 0; i < asked.size(); ++i) {
      const KeysRow &row = rows[i / static_cast<size_t>(runs_each)];
      std::string what;
      for (const std::string &arg : row.args) what += arg + " ";
      SCOPED_TRACE(what + "| " + row.keys);
      EXPECT_TRUE(asked[i].dialog.shown);
      EXPECT_FALSE(asked[i].dialog.result.timed_out);
      EXPECT_EQ(asked[i].dialog.result.status, row.status) << asked[i].dialog.result.err;
      EXPECT_EQ(asked[i].exists, row.answer != nullptr);
      if (row.answer != nullptr) {
        EXPECT_EQ(asked[i].written, row.answer);
      }
    }
  }
  querant_test::Servers servers_{3, "1024x768x24"};
  velo_test::TempDir dir_;
};

// Every way text reaches every answer field goes through one filter: no
// control character gets in (a tab and a newline do, in multi-line text)
// and in a UTF-8 locale no byte that is no character; what the field
// shows is the answer, and a password's stars count the characters kept.
// The file dialog takes pasted text as a name's bytes, shown with escapes.
TEST_F(QuerantInput, EveryEditReachesTheAnswerAsTheFieldShowsIt) {
  const std::string listed = dir_.path() + "/listed";
  ASSERT_EQ(mkdir(listed.c_str(), 0755), 0);
  const std::string odd_name = listed + "/x\001y";
  { std::ofstream made(odd_name); }
  // A directory named with a control character, and one named without it.
  const std::string odd_directory = listed + "/d\001ir";
  for (const std::string &directory : {odd_directory, listed + "/dir"})
    ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
  { std::ofstream made(odd_directory + "/inside"); }
  { std::ofstream made(listed + "/dir/another"); }
  const std::vector<std::string> utf8 = {"LC_ALL=C.UTF-8"};
  const struct Edit {
    const char *name;
    std::vector<std::string> args;  // the kind and options; -outfile is added
    std::vector<std::string> env;
    std::vector<Act> acts;
    const char *shown;  // selected whole, as another client reads it; null: not read
    std::string answer;
  } edits[] = {
      {"text, pasted", {"text", "-prompt", "Name?"}, {},
       {Clipboard("a\001b\033c\177d")}, "abcd", "abcd"},
      {"text, pasted over the default", {"text", "-prompt", "Name?", "-default", "dev"}, {},
       {Clipboard("x\001y")}, "xy", "xy"},
      {"text, only controls pasted over the default",
       {"text", "-prompt", "Name?", "-default", "dev"}, {}, {Clipboard("\001\033")}, "dev", "dev"},
      {"text, PRIMARY", {"text", "-prompt", "Name?"}, {},
       {Keys("a"), Primary("p\tq\nr\001")}, "apqr", "apqr"},
      {"text, a C1 control in UTF-8", {"text", "-prompt", "Name?"}, utf8,
       {Clipboard("x\xc2\x85y", "UTF8_STRING")}, "xy", "xy"},
      {"multi-line, pasted", {"text", "-prompt", "Notes?", "-multi_line"}, {},
       {Clipboard("a\tb\nc\001d")}, "a\tb\ncd", "a\tb\ncd"},
      {"multi-line, typed", {"text", "-prompt", "Notes?", "-multi_line"}, {},
       {Keys("a Tab b Return c ctrl+a")}, "a\tb\nc", "a\tb\nc"},
      {"multi-line, PRIMARY", {"text", "-prompt", "Notes?", "-multi_line"}, {},
       {Primary("x\033\ny")}, "x\ny", "x\ny"},
      {"password, control key over a selection", {"password", "-prompt", "Password:"}, {},
       {Keys("s 3 c r e t shift+Left shift+Left ctrl+a")}, "******", "s3cret"},
      {"password, control pasted over a selection", {"password", "-prompt", "Password:"}, {},
       {Keys("a b c shift+Left"), Clipboard("\001")}, "***", "abc"},
      {"password, control from PRIMARY", {"password", "-prompt", "Password:"}, {},
       {Keys("a b c"), Primary("\033")}, "***", "abc"},
      {"password, a byte of no character in UTF-8", {"password", "-prompt", "Password:"}, utf8,
       {Keys("eacute b"), Clipboard("\xff", "UTF8_STRING")}, "**", "\xc3\xa9" "b"},
      // Typing, pasting and deleting, each with and without a selection.
      // Its own stars pasted or dragged back into the field are no characters typed.
      {"password, own stars from PRIMARY", {"password", "-prompt", "Password:"}, {},
       {Keys("a b c Home shift+Right"), Middle()}, "***", "abc"},
      {"password, own stars through CLIPBOARD", {"password", "-prompt", "Password:"}, {},
       {Keys("a b c Home shift+Right ctrl+Insert End shift+Insert")}, "***", "abc"},
      {"password, own star dragged", {"password", "-prompt", "Password:"}, {},
       {Keys("a b c Home shift+Right"), DragFirst()}, "***", "abc"},
      {"text, a character dragged", {"text", "-prompt", "Name?"}, {},
       {Keys("a b c Home shift+Right"), DragFirst()}, "bca", "bca"},
      {"password, every other edit", {"password", "-prompt", "Password:"}, {},
       {Keys("a b c d shift+Left x Left Left BackSpace Delete shift+End Delete b c shift+Left "
             "BackSpace"),
        Clipboard("z"), Keys("shift+Home"), Clipboard("yz"), Keys("End ctrl+a")},
       "***", "abz"},
      // Pasted into the file dialog, text is a name's own bytes: shown
      // with the escapes the lists show, answered as pasted.
      {"file, pasted", {"file", "-prompt", "File?", "-directory", listed}, {},
       {Clipboard("/tmp/a\001b")}, "/tmp/a\\001b", "/tmp/a\001b"},
      {"file, PRIMARY", {"file", "-prompt", "File?", "-directory", listed}, {},
       {Keys("slash t m p slash"), Primary("c\033d")}, "/tmp/c\\033d", "/tmp/c\033d"},
      // What the dialog itself shows is shown text already.
      {"file, its own text pasted back", {"file", "-prompt", "File?", "-directory", listed}, {},
       {Keys("slash x backslash 0 1 2 ctrl+slash"), Middle()},
       "/x\\012/x\\012", "/x\n/x\n"},
      {"file, a byte of no character in UTF-8", {"file", "-prompt", "File?", "-directory", listed},
       utf8, {Clipboard("/tmp/caf\xe9\\1", "UTF8_STRING")}, "/tmp/caf\\351\\\\1",
       "/tmp/caf\xe9\\1"},
      // A name chosen from the list is the file's, whatever bytes it holds.
      {"file, chosen from the list", {"file", "-prompt", "File?", "-directory", listed}, {},
       {FirstFile()}, nullptr, odd_name},
      // So is the directory the filter shows once Return lists it anew.
      {"file, the filter's directory listed anew", {"file", "-prompt", "File?", "-directory",
       odd_directory}, {}, {FilterReturn(), FilterReturn(), FirstFile()}, nullptr,
       odd_directory + "/inside"},
  };
  std::vector<DialogQuestion> questions;
  for (const Edit &edit : edits)
    questions.push_back({edit.args, edit.env, [&edit](Display *display, Window window,
                                                      std::string *shown) {
                           for (const Act &act : edit.acts) Do(display, window, act);
                           // What the field shows, selected whole as another client reads
                           // it; a drop within the dialog may come a little later.
                           if (edit.shown != nullptr)
                             velo_test::Wait("the field showing its text").every(0).until([&] {
                               if (*shown == edit.shown) return true;
                               PressKeys(display, "ctrl+slash");  // select all
                               *shown = velo_test::PrimarySelection(display, 3000, "UTF8_STRING",
                                                                    window);
                               return false;
                             });
                           bool multi_line = edit.args.size() > 3 && edit.args[3] == "-multi_line";
                           PressKeys(display, multi_line ? "ctrl+Tab Return" : "Return");
                         }});
  std::vector<Asked> asked = AskAll(questions);
  for (size_t i = 0; i < asked.size(); ++i) {
    const Edit &edit = edits[i];
    SCOPED_TRACE(edit.name);
    EXPECT_TRUE(asked[i].dialog.shown);
    EXPECT_EQ(asked[i].dialog.result.status, PROMPT_EXIT_OK) << asked[i].dialog.result.err;
    if (edit.shown != nullptr) {
      EXPECT_EQ(asked[i].note, edit.shown);
    }
    EXPECT_TRUE(asked[i].exists);
    EXPECT_EQ(asked[i].written, edit.answer);
  }
}

// Keys typed the moment a dialog shows reach it, in every kind: the
// dialog's contents show with it, so that the focus it is given finds the
// field, list or button the keys are for.
TEST_F(QuerantInput, KeysTypedAsTheDialogShowsAreTaken) {
  AnswerByKeys({
      {{"text", "-prompt", "Name?"}, "a b Return", PROMPT_EXIT_OK, "ab"},
      {{"text", "-prompt", "Notes?", "-multi_line"}, "a Return b ctrl+Tab Return", PROMPT_EXIT_OK,
       "a\nb"},
      {{"password", "-prompt", "Password:"}, "a b Return", PROMPT_EXIT_OK, "ab"},
      {{"file", "-prompt", "File?", "-directory", "/"}, "slash x Return", PROMPT_EXIT_OK, "/x"},
      {{"list", "-prompt", "Pick:", "-items", "a,b,c"}, "Down Return", PROMPT_EXIT_OK, "b\n"},
      {{"list", "-prompt", "Pick:", "-items", "a,b,c", "-choices"}, "Down space Return",
       PROMPT_EXIT_OK, "b\n"},
      {{"proceed", "-prompt", "Go?"}, "Right Return", PROMPT_EXIT_ABORT, nullptr},
      {{"yes_no", "-prompt", "Go?"}, "Right Return", PROMPT_EXIT_NO, nullptr},
  }, 4);
}

// Return answers the items a list shows selected, as OK does, and selects
// nothing itself; with one choice the selection follows the keyboard, so
// that what Return answers is shown selected first.
TEST_F(QuerantInput, ListReturnAnswersWhatItShowsSelected) {
  const struct {
    bool several;
    const char *keys;
    const char *answer;
  } rows[] = {
      {true, "space Down Down space Up", "a\nc\n"},
      {true, "Down space space", ""},
      {true, "", ""},
      {true, "space Down space Down space Up space", "a\nc\n"},
      {false, "Down", "b\n"},
      {false, "Down Down Up", "b\n"},
      {false, "space Down", "b\n"},
      {false, "ctrl+End", "d\n"},
      {false, "Down Down ctrl+Home", "a\n"},
      {false, "", ""},
  };
  std::vector<DialogQuestion> questions;
  std::vector<std::string> names;
  std::vector<const char *> answers;
  for (const auto &row : rows) {
    // Return, and OK pressed from the keyboard.
    for (const char *finish : {"Return", "Tab space"}) {
      std::vector<std::string> args = {"list", "-prompt", "Pick:", "-items", "a,b,c,d"};
      if (row.several) args.push_back("-choices");
      const std::string keys = std::string(row.keys) + " " + finish;
      questions.push_back(
          {args, {}, [keys](Display *display, Window, std::string *) { PressKeys(display, keys); }});
      names.push_back(std::string(row.several ? "several" : "one") + ": " + keys);
      answers.push_back(row.answer);
    }
  }
  std::vector<Asked> asked = AskAll(questions);
  for (size_t i = 0; i < asked.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_TRUE(asked[i].dialog.shown);
    EXPECT_EQ(asked[i].dialog.result.status, PROMPT_EXIT_OK) << asked[i].dialog.result.err;
    EXPECT_EQ(asked[i].written, answers[i]);
  }
}

// Return presses the button that has the keyboard focus in the text and
// password dialogs, as Space does; in the field it still accepts.
TEST_F(QuerantInput, ReturnPressesTheFocusedButton) {
  AnswerByKeys({
      {{"text", "-prompt", "Name?"}, "x Tab Return", PROMPT_EXIT_OK, "x"},
      {{"text", "-prompt", "Name?"}, "x Tab Right Return", PROMPT_EXIT_ABORT, nullptr},
      {{"text", "-prompt", "Name?"}, "x Return", PROMPT_EXIT_OK, "x"},
      {{"password", "-prompt", "Password:"}, "x Tab KP_Enter", PROMPT_EXIT_OK, "x"},
      {{"password", "-prompt", "Password:"}, "x Tab Right Return", PROMPT_EXIT_ABORT, nullptr},
      {{"text", "-prompt", "Notes?", "-multi_line"}, "x ctrl+Tab Return", PROMPT_EXIT_OK, "x"},
      {{"text", "-prompt", "Notes?", "-multi_line"}, "x ctrl+Tab Right Return", PROMPT_EXIT_ABORT,
       nullptr},
  });
}

// What keeps the file dialog's lists from telling their names apart:
// a list with fewer than two rows, or two rows drawn alike; nothing when
// they do.
std::string RowsAlike(Display *display, Window dialog) {
  std::vector<querant_test::Part> lists = querant_test::FileLists(display, dialog);
  if (lists.size() != 2) return std::to_string(lists.size()) + " lists";
  for (size_t l = 0; l < lists.size(); ++l) {
    std::vector<querant_test::Row> rows = querant_test::ListRows(display, lists[l].window);
    if (rows.size() < 2) return "list " + std::to_string(l) + " shows " + std::to_string(rows.size()) + " rows";
    for (size_t a = 0; a < rows.size(); ++a)
      for (size_t b = a + 1; b < rows.size(); ++b)
        if (rows[a].pixels == rows[b].pixels)
          return "list " + std::to_string(l) + ": rows " + std::to_string(a) + " and " +
                 std::to_string(b) + " alike";
  }
  return "";
}

// Each list of the file dialog tells its names apart: names too long for
// it that start alike are shown by their ends, and short names in a
// narrow dialog by their starts, past the directory they share.
TEST_F(QuerantInput, FileListsTellTheirNamesApart) {
  const std::string prefix = dir_.path() + "/long/" + std::string(70, 'n') + "_common_start";
  const std::string narrow = dir_.path() + "/narrow";
  for (const std::string &made : {dir_.path() + "/long", narrow, narrow + "/sub_a",
                                  narrow + "/sub_b", narrow + "/other"})
    ASSERT_EQ(mkdir(made.c_str(), 0755), 0);
  for (const char *end : {"_sub_1", "_sub_2"}) ASSERT_EQ(mkdir((prefix + end).c_str(), 0755), 0);
  for (const char *end : {"_file_1", "_file_2"}) std::ofstream made(prefix + end);
  for (const char *name : {"/f1", "/f2"}) std::ofstream made(narrow + name);
  const std::vector<std::string> directories = {dir_.path() + "/long", narrow};
  // For each directory, whether each list's rows came to tell its names
  // apart, and how many rows each showed last.
  std::vector<std::string> wrong(directories.size(), "not looked at");
  std::vector<DialogQuestion> questions;
  for (size_t i = 0; i < directories.size(); ++i)
    questions.push_back({{"file", "-prompt", "File?", "-directory", directories[i]}, {},
                         [&wrong, i](Display *display, Window window, std::string *) {
                           // As drawn once the dialog has settled: waited for under a
                           // bound that only a fault reaches.
                           velo_test::Wait("the rows drawn apart").quiet().until(
                               [&] { return (wrong[i] = RowsAlike(display, window)).empty(); });
                           PressKeys(display, "Escape");
                         }});
  std::vector<Asked> asked = AskAll(questions);
  for (size_t i = 0; i < directories.size(); ++i) {
    SCOPED_TRACE(directories[i]);
    EXPECT_TRUE(asked[i].dialog.shown);
    EXPECT_EQ(asked[i].dialog.result.status, PROMPT_EXIT_ABORT) << asked[i].dialog.result.err;
    EXPECT_EQ(wrong[i], "");
  }
}

// The file dialog's lists, wider than their names, show the end of the
// directory before them from a whole component where that narrows them
// little (a last component that fills most of a list). Each row asks
// about two directories whose paths differ only in the order of the
// letters of a long component above the last (so that the dialogs are as
// wide), wider than a list can be whatever the test's own directory: the
// lists draw alike in both only where they start at or past the last
// component, never inside the long one.
TEST_F(QuerantInput, FileListsShowPathsFromAWholeComponent) {
  struct Row {
    const char *what, *locale;
    std::string above[2], last;
  };
  std::string ab, ba, ea, ae;
  for (int i = 0; i < 80; ++i) ab += "ab", ba += "ba", ea += "\xc3\xa9" "a", ae += "a\xc3\xa9";
  const Row rows[] = {
      {"ascii", "C", {ab, ba}, "component_of_the_last_level_kept_in_view"},
      {"utf-8", "C.UTF-8", {ea, ae}, "donn\xc3\xa9" "es_du_dernier_niveau_gard\xc3\xa9" "es_en_vue"},
  };
  using Drawn = std::vector<std::vector<std::vector<unsigned long>>>;  // lists, rows, pixels
  // Each list's rows as drawn once the dialog has settled after its
  // listing and refit, read until every row has been drawn and two
  // readings agree, under a bound only a fault reaches.
  auto read = [](Display *display, Window window, Drawn *seen) {
    Drawn last;
    velo_test::Wait("both lists drawn whole and at rest").every(0).quiet().until([&] {
      last = *seen;
      seen->clear();
      for (const querant_test::Part &list : querant_test::FileLists(display, window)) {
        seen->emplace_back();
        for (const querant_test::Row &row : querant_test::ListRows(display, list.window))
          seen->back().push_back(row.pixels);
      }
      return *seen == last && seen->size() == 2 && (*seen)[0].size() == 3 &&
             (*seen)[1].size() == 2;
    });
  };
  std::vector<Drawn> drawn(2 * std::size(rows));
  for (int which = 0; which < 2; ++which) {
    std::vector<DialogQuestion> questions;
    for (size_t r = 0; r < std::size(rows); ++r) {
      const std::string made = dir_.path() + "/" + std::to_string(r) + "_" +
                               std::to_string(which) + "/" + rows[r].above[which];
      const std::string directory = made + "/" + rows[r].last;
      for (const std::string &one : {made.substr(0, made.rfind('/')), made, directory,
                                     directory + "/sub"})
        ASSERT_EQ(mkdir(one.c_str(), 0755), 0) << one;
      for (const char *name : {"/f1", "/f2"}) std::ofstream(directory + name);
      Drawn *seen = &drawn[2 * r + which];
      questions.push_back({{"file", "-prompt", "File?", "-directory", directory},
                           {std::string("LC_ALL=") + rows[r].locale},
                           [=](Display *display, Window window, std::string *) {
                             read(display, window, seen);
                             PressKeys(display, "Escape");
                           }});
    }
    for (const Asked &one : AskAll(questions)) EXPECT_TRUE(one.dialog.shown);
  }
  for (size_t r = 0; r < std::size(rows); ++r) {
    SCOPED_TRACE(rows[r].what);
    ASSERT_EQ(drawn[2 * r].size(), 2u);
    for (size_t list = 0; list < 2; ++list)
      EXPECT_TRUE(drawn[2 * r][list] == drawn[2 * r + 1][list])
          << "list " << list << " shows the long component's inside";
  }
}

}  // namespace
