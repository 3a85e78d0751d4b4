// The text and password dialogs driven as a person does
// (prompt_dialogs_fixture.h): the field's rows, columns and kind, typed
// answers, Return, abort and a window-manager close, a default replaced by
// typing, control keys that insert nothing. Guards against a password that
// shows, is lost, or is taken from a paste.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <Xm/FileSB.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/ScrolledW.h>
#include <Xm/SelectioB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <iconv.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "answer_text.h"
#include "au_xmstring.h"
#include "imsg.h"
#include "motif_prompt.h"
#include "prompt_dialogs_fixture.h"
#include "stg.h"
#include "support/locale.h"
#include "support/msgtable_rows.h"
#include "support/screenshot.h"
#include "support/tempdir.h"
#include "support/xdrive.h"
#include "support/xtapp.h"

namespace prompt_dialogs_test {
namespace {

// Answers blocking prompt calls from inside. Each test queues closures on a Steps object tied to
// the application context, starts it, and then calls the prompt procedure, which returns once a
// step has pressed a button, typed Return or closed the window. A step that returns false is tried
// again, so some steps act and others just wait for the dialog or for typed text to show. The
// closures hold locals by reference, so those must outlive the prompt call. Text answers are
// released with stg_free, file answers with free.
struct TextCase {
  const char *name;
  // Null asks for no default, and both the field and the answer are then expected to be the empty
  // string.
  const char *def;
  // 0 gives a one-line field, 1 and 2 a scrolled multi-line one. Without a default, 2 is expected
  // to show 3 rows, while 1 is checked by the height of its form.
  int multi_line;
  const char *locale;
  short rows;        // rows shown; 0: not checked
  short columns;     // columns of a one-line field; 0: not checked
  // Also picks the edit mode expected: multi-line when true, single-line when false.
  bool scrolled;
  bool tall_form;    // the form is 250 high
};

TEST_F(PromptDialogs, TextFieldRowsColumnsAndKind) {
  // Thirty lines with no newline at the end. The three-line default is expected to show 4 rows,
  // one more than its lines; thirty lines are expected to stop at 25 rows, not reach 31.
  std::string thirty;
  for (int i = 0; i < 29; ++i) thirty += "line\n";
  thirty += "last";
  const TextCase cases[] = {
      {"three_line_default", "a\nb\nc", 2, "C", 4, 0, true, false},
      {"thirty_line_default", thirty.c_str(), 2, "C", 25, 0, true, false},
      {"no_default_multi_2", nullptr, 2, "C", 3, 0, true, false},
      {"no_default_multi_1", nullptr, 1, "C", 0, 0, true, true},
      {"one_line", nullptr, 0, "C", 1, 80, false, false},
      {"one_line_default", "a\nb", 0, "C", 1, 80, false, false},
      {"one_line_utf8", "x", 0, "C.UTF-8", 1, 40, false, false},
  };
  for (const TextCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the prompt builds its field, since the expected width depends on it: 80 columns
    // in C, 40 in C.UTF-8.
    ASSERT_NE(setlocale(LC_ALL, c.locale), nullptr);
    Steps steps(x_.app);
    steps.Then([&] { return Shown("textDialog"); }, "dialog shown")
        .Then([&] {
          Widget field = Find("text");
          // XtVaGetValues writes through untyped pointers, so each variable must have exactly the
          // type of its resource: short for rows and columns, int for the edit mode.
          short rows = 0, columns = 0;
          int mode = -1;
          char *value = nullptr;
          XtVaGetValues(field, XmNrows, &rows, XmNcolumns, &columns, XmNeditMode, &mode,
                        XmNvalue, &value, nullptr);
          if (c.rows != 0) {
            EXPECT_EQ(rows, c.rows);
          }
          if (c.columns != 0) {
            EXPECT_EQ(columns, c.columns);
          }
          EXPECT_EQ(mode, c.scrolled ? XmMULTI_LINE_EDIT : XmSINGLE_LINE_EDIT);
          // A scrolled text widget is the child of a ScrolledWindow, so the parent's class tells
          // the two kinds of field apart.
          EXPECT_EQ(XmIsScrolledWindow(XtParent(field)) != 0, c.scrolled);
          EXPECT_STREQ(value, c.def != nullptr ? c.def : "");
          // For a text widget XmNvalue hands out a copy that the caller must free.
          XtFree(value);
          Dimension form_height = 0;
          XtVaGetValues(Find("textForm"), XmNheight, &form_height, nullptr);
          // Checked both ways: the other rows of the table must not come out 250 high.
          EXPECT_EQ(form_height == 250, c.tall_form) << form_height;
          EXPECT_NE(Shot(field, std::string("text_") + c.name), "");
          // The click's result is the step's result, so a click that must be retried repeats the
          // checks above. They change nothing in the dialog, so repeating them does no harm.
          return ClickWidget(Find("textForm.ok"));
        }, "check and accept");
    // Must come before the prompt call, which does not return until a step has answered the
    // dialog.
    steps.Start();
    char *answer = nullptr;
    EXPECT_EQ(procs().text("Your text:", c.def, c.multi_line, &answer, x_.top), IMSG_PROMPT_ACCEPT);
    ASSERT_NE(answer, nullptr);
    // The one-line field must give back "a\nb" whole, with its newline, though it shows a single
    // row.
    EXPECT_STREQ(answer, c.def != nullptr ? c.def : "");
    stg_free(answer);
    // The dialog is gone once the call returns, so the next round's wait cannot be satisfied by
    // this one.
    EXPECT_EQ(Find("textDialog"), nullptr);
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  setlocale(LC_ALL, "C");
}

TEST_F(PromptDialogs, TextTypedReturnAbortAndWindowClose) {
  // Typed text and Return in the one-line field.
  Steps typed(x_.app);
  typed.Then([&] { return Shown("textDialog"); })
      .Then([&] {
        Widget shell = Find("textDialog");
        EXPECT_EQ(velo_test::WindowName(x_.display, XtWindow(shell)), "Tarsel Prompt");
        EXPECT_EQ(DecorAdd(XtWindow(shell)), DecorResize());
        // Typed keys go to the window that holds the input focus, so the shell gets it first.
        velo_test::FocusWindow(x_.display, XtWindow(shell));
        // The final newline acts as Return and accepts the dialog; it is not part of the answer.
        velo_test::TypeText(x_.display, "hello World\n");
        return true;
      });
  typed.Start();
  char *answer = nullptr;
  EXPECT_EQ(procs().text("Name?", nullptr, 0, &answer, x_.top), IMSG_PROMPT_ACCEPT);
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, "hello World");
  stg_free(answer);

  Steps aborted(x_.app);
  aborted.Then([&] { return Shown("textDialog"); })
      .Then([&] { return ClickWidget(Find("textForm.abort")); });
  aborted.Start();
  // A non-null start value, never dereferenced: the null check below passes only if the prompt
  // itself stored null on abort.
  answer = reinterpret_cast<char *>(1);
  EXPECT_EQ(procs().text("Name?", "dflt", 0, &answer, x_.top), IMSG_PROMPT_ABORT);
  EXPECT_EQ(answer, nullptr);

  // The window manager's close answers abort instead of waiting for ever.
  Steps closed(x_.app);
  closed.Then([&] { return Shown("textDialog"); })
      .Then([&] {
        velo_test::SendDeleteWindow(x_.display, XtWindow(Find("textDialog")));
        return true;
      });
  closed.Start();
  answer = reinterpret_cast<char *>(1);
  EXPECT_EQ(procs().text("Name?", nullptr, 1, &answer, x_.top), IMSG_PROMPT_ABORT);
  EXPECT_EQ(answer, nullptr);
}

// Keys as a person types them: "<Right>" presses a key by its name,
// "<C-a>" with Control held; anything else is typed as it stands.
void Press(Display *display, const std::vector<std::string> &keys) {
  for (const std::string &key : keys) {
    // The size test comes first, so front and back are not called on an empty string, and "<>" is
    // typed as it stands.
    if (key.size() > 2 && key.front() == '<' && key.back() == '>') {
      bool control = key.compare(1, 2, "C-") == 0;
      // "<Right>" has 7 characters, so 5 are taken from index 1: "Right". "<C-a>" has 5, so 1 is
      // taken from index 3: "a".
      velo_test::PressKey(display, key.substr(control ? 3 : 1, key.size() - (control ? 4 : 2)),
                          false, control);
    } else {
      velo_test::TypeText(display, key);
    }
  }
}

// A default starts selected with the insertion point at its end: typing
// replaces it, a motion key keeps it and drops the selection. Control
// characters never go into an answer (a tab and a newline do, in
// multi-line text).
TEST_F(PromptDialogs, TypingReplacesADefaultAndControlKeysInsertNothing) {
  const struct {
    const char *name;
    const char *def;
    int multi_line;
    bool password;
    std::vector<std::string> keys;
    // What the prompt must return and, except for the password, what the field must show
    // beforehand.
    const char *answer;
    bool still_selected;  // after the keys
  } cases[] = {
      {"typed_replaces", "dev_feature", 0, false, {"my_branch"}, "my_branch", false},
      {"right_keeps", "dev_feature", 0, false, {"<Right>", "_x"}, "dev_feature_x", false},
      {"end_keeps", "dev_feature", 0, false, {"<End>", "_x"}, "dev_feature_x", false},
      {"home_keeps", "dev_feature", 0, false, {"<Home>", "x_"}, "x_dev_feature", false},
      {"control_keeps_default", "dev_feature", 0, false, {"<C-a>", "<C-b>"}, "dev_feature", true},
      // The caller's own text stands as given, control characters and all.
      {"default_with_tab", "a\tb", 0, false, {"<End>"}, "a\tb", false},
      {"control_inserts_nothing", nullptr, 0, false, {"a", "<C-a>", "<C-e>", "b", "<C-k>"}, "ab",
       false},
      {"multi_line_replaced", "one\ntwo", 2, false, {"x", "<Return>", "y"}, "x\ny", false},
      {"multi_line_controls", nullptr, 1, false, {"a", "<C-a>", "<Tab>", "<Return>", "b"}, "a\t\nb",
       false},
      {"password", nullptr, 0, true, {"s", "<C-a>", "<C-u>", "t"}, "st", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string def = c.def != nullptr ? c.def : "";
    // A password field shows one star for each byte of the answer, so "st" is awaited as "**".
    const std::string shown = c.password ? std::string(std::strlen(c.answer), '*') : c.answer;
    Steps steps(x_.app);
    steps.Then([&] { return Shown("textDialog"); }, "dialog shown")
        .Then([&] {
          Widget field = Find("text");
          XmTextPosition left = -1, right = -1;
          bool selected = XmTextGetSelectionPosition(field, &left, &right);
          EXPECT_EQ(selected, !def.empty());
          if (selected) {
            EXPECT_EQ(left, 0);
            // Text positions count characters and size() counts bytes; they agree because the
            // defaults are plain ASCII. "dev_feature" is selected from 0 to 11.
            EXPECT_EQ(right, static_cast<XmTextPosition>(def.size()));
          }
          EXPECT_EQ(XmTextGetInsertionPosition(field), static_cast<XmTextPosition>(def.size()));
          velo_test::FocusWindow(x_.display, XtWindow(Find("textDialog")));
          Press(x_.display, c.keys);
          return true;
        }, "type")
        .Then([&] { return TextValue(Find("text")) == shown; }, "the field shows the answer")
        .Then([&] {
          XmTextPosition left, right;
          EXPECT_EQ(XmTextGetSelectionPosition(Find("text"), &left, &right), c.still_selected);
          return ClickWidget(Find("textForm.ok"));
        }, "accept");
    steps.Start();
    // The flag outlasts the prompt it was set for, so the password row must stay last in the
    // table.
    if (c.password) set_password_flag();
    char *answer = nullptr;
    EXPECT_EQ(procs().text("Branch?", c.def, c.multi_line, &answer, x_.top), IMSG_PROMPT_ACCEPT);
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, c.answer);
    stg_free(answer);
  }

  // The file dialog's fields take no control character either.
  Steps steps(x_.app);
  steps.Then([&] { return Shown("fileBox"); }, "dialog shown");
  for (unsigned char child : {XmDIALOG_FILTER_TEXT, XmDIALOG_TEXT}) {
    // Both fields are tried in the same dialog, one after the other. The child is captured by
    // value because the steps run after this loop has ended.
    steps
        .Then([&, child] {
          Widget box = Find("fileBox");
          velo_test::FocusWindow(x_.display, XtWindow(ShellOf(box)));
          Widget field = XmFileSelectionBoxGetChild(box, child);
          // Focus on the shell is not enough: the keys must go to this particular field among the
          // box's several widgets.
          EXPECT_TRUE(XmProcessTraversal(field, XmTRAVERSE_CURRENT));
          // Emptied first, so that the field's whole text afterwards is what was typed.
          XmTextFieldSetString(field, const_cast<char *>(""));
          Press(x_.display, {"/tmp/a", "<C-a>", "<C-d>", "b"});
          return true;
        }, "type")
        .Then([&, child] {
          return TextValue(XmFileSelectionBoxGetChild(Find("fileBox"), child)) == "/tmp/ab";
        }, "the field shows it");
  }
  steps.Then([&] {
    return ClickWidget(XmFileSelectionBoxGetChild(Find("fileBox"), XmDIALOG_OK_BUTTON));
  });
  steps.Start();
  char *file = nullptr;
  EXPECT_EQ(procs().file("File:", nullptr, "/tmp", nullptr, &file, x_.top), IMSG_PROMPT_ACCEPT);
  EXPECT_STREQ(file, "/tmp/ab");
  free(file);

  // The file dialog's default, like the text dialog's, is replaced by
  // what is typed.
  const std::string def = "/tmp/chosen.txt";
  Steps replaced(x_.app);
  replaced.Then([&] { return Shown("fileBox"); }, "dialog shown")
      .Then([&] {
        Widget box = Find("fileBox");
        Widget field = XmFileSelectionBoxGetChild(box, XmDIALOG_TEXT);
        // The name field holds the focus from the start, so the step below can type without moving
        // to it.
        EXPECT_EQ(XmGetFocusWidget(box), field);
        XmTextPosition left = -1, right = -1;
        EXPECT_TRUE(XmTextGetSelectionPosition(field, &left, &right));
        EXPECT_EQ(left, 0);
        // The selection covers all of "/tmp/chosen.txt", 0 to 15. Were it missing, the typed name
        // would be added to the default instead of replacing it.
        EXPECT_EQ(right, static_cast<XmTextPosition>(def.size()));
        EXPECT_EQ(XmTextGetInsertionPosition(field), static_cast<XmTextPosition>(def.size()));
        velo_test::FocusWindow(x_.display, XtWindow(ShellOf(box)));
        velo_test::TypeText(x_.display, "/tmp/mine.txt\n");
        return true;
      }, "type");
  replaced.Start();
  file = nullptr;
  EXPECT_EQ(procs().file("File:", def.c_str(), "/tmp", nullptr, &file, x_.top), IMSG_PROMPT_ACCEPT);
  EXPECT_STREQ(file, "/tmp/mine.txt");
  free(file);
}

TEST_F(PromptDialogs, PasswordShowsStarsKeepsTypedTextAndRefusesPaste) {
  set_password_flag();
  Steps steps(x_.app);
  steps.Then([&] { return Shown("textDialog"); })
      .Then([&] {
        velo_test::FocusWindow(x_.display, XtWindow(Find("textDialog")));
        velo_test::TypeText(x_.display, "ab");
        // Erasing must drop the hidden character along with its star: "a", "b", BackSpace, "c"
        // leaves two stars and the answer "ac".
        velo_test::PressKey(x_.display, "BackSpace");
        velo_test::TypeText(x_.display, "c");
        return true;
      })
      .Then([&] {
        Widget field = Find("text");
        char *value = XmTextGetString(field);
        bool done = std::string(value) == "**";
        XtFree(value);
        return done;
      }, "two stars shown")
      .Then([&] {
        Widget field = Find("text");
        // Put in by a toolkit call, not by keys, between the two stars. The field must stay at two
        // stars, and the answer checked below must hold neither "x" nor "y".
        XmTextInsert(field, 1, const_cast<char *>("xy"));  // a paste
        char *value = XmTextGetString(field);
        EXPECT_STREQ(value, "**");
        XtFree(value);
        EXPECT_NE(Shot(field, "text_password"), "");
        return true;
      }, "paste")
      // Apart from the paste, which a retried click would repeat.
      .Then([&] { return ClickWidget(Find("textForm.ok")); }, "accept");
  steps.Start();
  char *answer = nullptr;
  // Password mode drops the default and the multi-line flag.
  EXPECT_EQ(procs().text("Password:", "secret-default", 1, &answer, x_.top), IMSG_PROMPT_ACCEPT);
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, "ac");
  stg_free(answer);

  // The flag stays: the next prompt is a password prompt too, and answering
  // without typing gives the empty text, not null.
  Steps second(x_.app);
  second.Then([&] { return Shown("textDialog"); })
      .Then([&] {
        char *value = XmTextGetString(Find("text"));
        // The default passed to this prompt, "shown?", must not appear in the field.
        EXPECT_STREQ(value, "");
        XtFree(value);
        velo_test::FocusWindow(x_.display, XtWindow(Find("textDialog")));
        velo_test::PressKey(x_.display, "Return");
        return true;
      });
  second.Start();
  // Starts as null, so the check after the call proves that the prompt stored a real, empty
  // string.
  answer = nullptr;
  EXPECT_EQ(procs().text("Again:", "shown?", 0, &answer, x_.top), IMSG_PROMPT_ACCEPT);
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, "");
  stg_free(answer);
}

}  // namespace
}  // namespace prompt_dialogs_test
