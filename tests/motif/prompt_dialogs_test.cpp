// Drives the Motif prompt dialogs as a person does (XTest clicks and keys on
// a private Xvfb) and checks the answers, the buttons, the fields and the
// window-manager hints. Guards against dialogs that answer wrongly, wait for
// ever after a window-manager close, leak the typed password, or draw a
// text otherwise than as written.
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

#include "au_xmstring.h"
#include "imsg.h"
#include "motif_prompt.h"
#include "stg.h"
#include "support/locale.h"
#include "support/msgtable_rows.h"
#include "support/screenshot.h"
#include "support/tempdir.h"
#include "support/xdrive.h"
#include "support/xtapp.h"

namespace {

// The answers the proceed and yes_no questions offer by default.
constexpr int kAbortOrProceed = IMSG_PROMPT_ABORT | IMSG_PROMPT_ACCEPT;
constexpr int kAbortYesOrNo = IMSG_PROMPT_ABORT | IMSG_PROMPT_YES | IMSG_PROMPT_NO;

using velo_test::ClickWidget;
using velo_test::FindWidget;
using velo_test::Steps;

class PromptDialogs : public ::testing::Test {
 protected:
  explicit PromptDialogs(const char *screen = "1280x1024x24") : x_("querant", screen) {}
  void SetUp() override { ASSERT_TRUE(x_.ok()); }

  const imsg_prompt_procs_t &procs() const { return *imsg_xm_prompt_procs; }
  Widget Find(const std::string &name) const { return FindWidget(x_.top, name); }

  // True once the named widget exists and its window is on the screen.
  bool Shown(const std::string &name) const {
    Widget w = Find(name);
    return w != nullptr && XtIsRealized(w) &&
           velo_test::WindowViewable(x_.display, XtWindow(w));
  }

  // The top-level window (dialog shell) that holds `widget`.
  static Widget ShellOf(Widget widget) {
    while (widget != nullptr && !XtIsShell(widget)) widget = XtParent(widget);
    return widget;
  }

  // The atom held by _OL_DECOR_ADD on the window, or 0.
  Atom DecorAdd(Window window) const {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    Atom result = 0;
    if (XGetWindowProperty(x_.display, window, XInternAtom(x_.display, "_OL_DECOR_ADD", False),
                           0, 1, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_ATOM && format == 32 && count == 1)
      result = static_cast<Atom>(reinterpret_cast<long *>(data)[0]);
    if (data != nullptr) XFree(data);
    return result;
  }
  Atom DecorResize() const { return XInternAtom(x_.display, "_OL_DECOR_RESIZE", False); }

  std::string Shot(Widget widget, const std::string &name) const {
    return velo_test::Screenshot(x_.display, XtWindow(ShellOf(widget)), name);
  }

  velo_test::XtTestApp x_;
};

// ---------------------------------------------------------------- proceed, yes_no

struct SimpleCase {
  const char *name;
  bool yes_no;
  int type;
  int mask;
  int def;
  bool ok_shown, cancel_shown, help_shown;
  unsigned char default_button;
  unsigned char dialog_type;
  const char *ok_label;       // null: not checked
  unsigned char press;        // button to click, or 0 for a window-manager close
  int answer;
};

TEST_F(PromptDialogs, ProceedAndYesNoButtonsDefaultsAndAnswers) {
  const SimpleCase cases[] = {
      {"yes_no_5_8_yes", true, IMSG_PROMPT_BOX, IMSG_PROMPT_ABORT | IMSG_PROMPT_YES, IMSG_PROMPT_NO,
       true, false, true, XmDIALOG_CANCEL_BUTTON, XmDIALOG_MESSAGE, "Yes", XmDIALOG_OK_BUTTON,
       IMSG_PROMPT_YES},
      {"yes_no_5_8_abort", true, IMSG_WARNING, IMSG_PROMPT_ABORT | IMSG_PROMPT_YES, IMSG_PROMPT_NO,
       true, false, true, XmDIALOG_CANCEL_BUTTON, XmDIALOG_WARNING, "Yes", XmDIALOG_HELP_BUTTON,
       IMSG_PROMPT_ABORT},
      {"yes_no_13_1_no", true, IMSG_ERROR, kAbortYesOrNo, IMSG_PROMPT_ABORT, true, true, true,
       XmDIALOG_HELP_BUTTON, XmDIALOG_ERROR, "Yes", XmDIALOG_CANCEL_BUTTON, IMSG_PROMPT_NO},
      {"proceed_3_1", false, IMSG_INFO, kAbortOrProceed, IMSG_PROMPT_ABORT, true, false, true,
       XmDIALOG_HELP_BUTTON, XmDIALOG_INFORMATION, "Proceed", XmDIALOG_OK_BUTTON,
       IMSG_PROMPT_ACCEPT},
      {"proceed_3_0", false, IMSG_PROMPT_BOX, kAbortOrProceed, 0, true, false, true,
       XmDIALOG_OK_BUTTON, XmDIALOG_MESSAGE, "Proceed", XmDIALOG_HELP_BUTTON, IMSG_PROMPT_ABORT},
      {"yes_no_mask_0", true, IMSG_PROMPT_BOX, 0, 0, false, false, false, XmDIALOG_OK_BUTTON,
       XmDIALOG_MESSAGE, nullptr, 0, IMSG_PROMPT_ABORT},
  };
  for (const SimpleCase &c : cases) {
    SCOPED_TRACE(c.name);
    Widget seen_box = nullptr;
    Steps steps(x_.app);
    steps.Then([&] { return Shown("simpleDialog"); }, "dialog shown")
        .Then([&] {
          Widget box = seen_box = Find("simpleDialog");
          EXPECT_EQ(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON)), c.ok_shown);
          EXPECT_EQ(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON)),
                    c.cancel_shown);
          EXPECT_EQ(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON)), c.help_shown);
          unsigned char default_button = 0, dialog_type = 0;
          XmString ok = nullptr, help = nullptr, message = nullptr;
          XtVaGetValues(box, XmNdefaultButtonType, &default_button, XmNdialogType, &dialog_type,
                        XmNokLabelString, &ok, XmNhelpLabelString, &help, XmNmessageString,
                        &message, nullptr);
          EXPECT_EQ(default_button, c.default_button);
          EXPECT_EQ(dialog_type, c.dialog_type);
          char *ok_text = au_XmStringToString(ok);
          char *help_text = au_XmStringToString(help);
          char *message_text = au_XmStringToString(message);
          if (c.ok_label != nullptr) {
            EXPECT_STREQ(ok_text, c.ok_label);
          }
          EXPECT_STREQ(help_text, "Abort");
          EXPECT_STREQ(message_text, "Really\ngo on?");
          free(ok_text);
          free(help_text);
          free(message_text);
          XmStringFree(ok);
          XmStringFree(help);
          XmStringFree(message);
          Widget shell = ShellOf(box);
          EXPECT_EQ(velo_test::WindowName(x_.display, XtWindow(shell)), "Tarsel");
          EXPECT_EQ(DecorAdd(XtWindow(box)), DecorResize());
          EXPECT_NE(Shot(box, std::string("simple_") + c.name), "");
          if (c.press != 0) {
            EXPECT_TRUE(ClickWidget(XmMessageBoxGetChild(box, c.press)));
          } else {
            velo_test::SendDeleteWindow(x_.display, XtWindow(shell));
          }
          return true;
        }, "check and answer");
    steps.Start();
    int answer = c.yes_no
                     ? procs().yes_no(c.type, "Really\ngo on?", c.mask, c.def, x_.top)
                     : procs().proceed(c.type, "Really\ngo on?", c.mask, c.def, x_.top);
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(answer, c.answer);
    // Made for each prompt and gone afterwards.
    EXPECT_NE(seen_box, nullptr);
    EXPECT_EQ(Find("simpleDialog"), nullptr);
  }
}

// A prompt far taller than the screen, as a script listing what it is
// about to do asks it.
std::string SixtyFilesPrompt() {
  std::string prompt;
  for (int i = 1; i <= 60; ++i) prompt += "  /srv/build/output/file-" + std::to_string(i) + ".o\n";
  return prompt + "Delete all 60 files listed above?";
}

// The vertical scroll bar of the dialog's tall prompt.
Widget PromptBar(Widget dialog, unsigned char) {
  Widget area = FindWidget(dialog, "promptArea"), bar = nullptr;
  EXPECT_NE(area, nullptr);
  if (area != nullptr) XtVaGetValues(area, XmNverticalScrollBar, &bar, nullptr);
  return bar;
}

// Escape answers with a button the dialog shows: No, else Abort; with
// neither it is ignored and the dialog waits for a shown button or the
// window manager's close. The list, text and file dialogs show Abort, so
// Escape aborts them wherever the keyboard focus is; no dialog goes away
// without an answer. A dialog that hung would end the process (Steps).
TEST_F(PromptDialogs, EscapeAnswersOnlyWithAShownButtonInEveryDialog) {
  constexpr int kWaits = 0;
  char *text = reinterpret_cast<char *>(1);
  int *chosen = reinterpret_cast<int *>(1);
  char one[] = "one", two[] = "two";
  char *items[] = {one, two, nullptr};
  int preselect[] = {2, -1};
  using Child = Widget (*)(Widget, unsigned char);
  struct Case {
    std::string name;
    const char *dialog;           // the widget that shows
    std::function<int()> ask;
    int escape;                   // the answer Escape gives, or kWaits
    Child child = nullptr;        // the keyboard focus goes to this child of
    unsigned char focus = 0;      // the dialog first; null: where it starts
    unsigned char then_press = 0; // after a wait: the button that answers, 0: close
    int answer = 0;               // and the answer it gives
  };
  std::vector<Case> cases;
  const struct {
    bool yes_no;
    int mask;
    int escape;
    unsigned char then_press;
    int answer;
  } simple[] = {
      {true, kAbortYesOrNo, IMSG_PROMPT_NO, 0, IMSG_PROMPT_NO},
      {true, IMSG_PROMPT_YES | IMSG_PROMPT_NO, IMSG_PROMPT_NO, 0, IMSG_PROMPT_NO},
      {true, IMSG_PROMPT_ABORT | IMSG_PROMPT_NO, IMSG_PROMPT_NO, 0, IMSG_PROMPT_NO},
      {true, IMSG_PROMPT_NO, IMSG_PROMPT_NO, 0, IMSG_PROMPT_NO},
      {true, IMSG_PROMPT_ABORT | IMSG_PROMPT_YES, IMSG_PROMPT_ABORT, 0, IMSG_PROMPT_ABORT},
      {true, IMSG_PROMPT_ABORT, IMSG_PROMPT_ABORT, 0, IMSG_PROMPT_ABORT},
      {true, IMSG_PROMPT_YES, kWaits, XmDIALOG_OK_BUTTON, IMSG_PROMPT_YES},
      {true, 0, kWaits, 0, IMSG_PROMPT_ABORT},
      {false, kAbortOrProceed, IMSG_PROMPT_ABORT, 0, IMSG_PROMPT_ABORT},
      {false, IMSG_PROMPT_ABORT, IMSG_PROMPT_ABORT, 0, IMSG_PROMPT_ABORT},
      {false, IMSG_PROMPT_ACCEPT, kWaits, XmDIALOG_OK_BUTTON, IMSG_PROMPT_ACCEPT},
      {false, 0, kWaits, 0, IMSG_PROMPT_ABORT},
  };
  for (const auto &c : simple) {
    cases.push_back(
        {std::string(c.yes_no ? "yes_no" : "proceed") + " mask " + std::to_string(c.mask),
         "simpleDialog",
         [&, c] {
           return c.yes_no ? procs().yes_no(IMSG_PROMPT_BOX, "Sure?", c.mask, 0, x_.top)
                           : procs().proceed(IMSG_PROMPT_BOX, "Sure?", c.mask, 0, x_.top);
         },
         c.escape, XmMessageBoxGetChild, 0, c.then_press, c.answer});
  }
  auto ask_text = [&](const char *def, int multi_line) {
    return [&, def, multi_line] { return procs().text("Name?", def, multi_line, &text, x_.top); };
  };
  auto ask_list = [&](int choices) {
    return [&, choices] { return procs().list("Pick:", items, preselect, choices, &chosen, x_.top); };
  };
  auto ask_file = [&] { return procs().file("File:", "/tmp/x", "/tmp", nullptr, &text, x_.top); };
  const Child list_child = XmSelectionBoxGetChild, file_child = XmFileSelectionBoxGetChild;
  cases.push_back({"text", "textDialog", ask_text("dflt", 0), IMSG_PROMPT_ABORT});
  cases.push_back({"multi_line", "textDialog", ask_text("a\nb", 1), IMSG_PROMPT_ABORT});
  cases.push_back({"list", "listBox", ask_list(0), IMSG_PROMPT_ABORT});
  cases.push_back({"list choices", "listBox", ask_list(1), IMSG_PROMPT_ABORT});
  cases.push_back({"list on OK", "listBox", ask_list(1), IMSG_PROMPT_ABORT, list_child, XmDIALOG_OK_BUTTON});
  cases.push_back({"list on Abort", "listBox", ask_list(0), IMSG_PROMPT_ABORT, list_child, XmDIALOG_HELP_BUTTON});
  cases.push_back({"file", "fileBox", ask_file, IMSG_PROMPT_ABORT});
  for (unsigned char focus : {XmDIALOG_FILTER_TEXT, XmDIALOG_DIR_LIST, XmDIALOG_LIST,
                              XmDIALOG_TEXT, XmDIALOG_APPLY_BUTTON})
    cases.push_back({"file focus " + std::to_string(focus), "fileBox", ask_file, IMSG_PROMPT_ABORT, file_child,
                     focus});
  // From the scroll bar of a tall prompt too (taller than this screen).
  const std::string tall = SixtyFilesPrompt() + "\n" + SixtyFilesPrompt();
  cases.push_back(
      {"yes_no tall", "simpleDialog",
       [&] { return procs().yes_no(IMSG_PROMPT_BOX, tall.c_str(), kAbortYesOrNo, 0, x_.top); },
       IMSG_PROMPT_NO, PromptBar, 1});
  cases.push_back({"text tall", "textDialog",
                   [&] { return procs().text(tall.c_str(), nullptr, 0, &text, x_.top); },
                   IMSG_PROMPT_ABORT, PromptBar, 1});
  cases.push_back({"list tall", "listBox",
                   [&] { return procs().list(tall.c_str(), items, nullptr, 0, &chosen, x_.top); },
                   IMSG_PROMPT_ABORT, PromptBar, 1});
  // Last: the password flag stays for the rest of the process.
  cases.push_back({"password", "textDialog", [&] {
                     set_password_flag();
                     return procs().text("Password:", nullptr, 0, &text, x_.top);
                   }, IMSG_PROMPT_ABORT});

  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Steps steps(x_.app);
    steps.Then([&] { return Shown(c.dialog); }, "dialog shown")
        .Then([&] {
          Widget dialog = Find(c.dialog);
          velo_test::FocusWindow(x_.display, XtWindow(ShellOf(dialog)));
          Widget focus = c.child != nullptr && c.focus != 0 ? c.child(dialog, c.focus) : nullptr;
          if (focus != nullptr) {
            EXPECT_TRUE(XmProcessTraversal(focus, XmTRAVERSE_CURRENT));
          }
          return true;
        }, "focus")
        .Then([&] {
          velo_test::PressKey(x_.display, "Escape");
          // Its key in the queue, which the toolkit empties before it runs
          // the next step's timer.
          XSync(x_.display, False);
          return true;
        }, "Escape");
    if (c.escape == kWaits) {
      steps.Then([&] {
            EXPECT_TRUE(Shown(c.dialog)) << "still waiting after Escape";
            Widget box = Find(c.dialog);
            if (c.then_press != 0) return ClickWidget(c.child(box, c.then_press));
            velo_test::SendDeleteWindow(x_.display, XtWindow(ShellOf(box)));
            return true;
          }, "answer otherwise");
    }
    steps.Start();
    text = reinterpret_cast<char *>(1);
    chosen = reinterpret_cast<int *>(1);
    int answer = c.ask();
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(answer, c.escape != kWaits ? c.escape : c.answer);
    if (std::string(c.dialog) != "simpleDialog") {
      // An abort hands back no answer.
      if (std::string(c.dialog) == "listBox") {
        EXPECT_EQ(chosen, nullptr);
      } else {
        EXPECT_EQ(text, nullptr);
      }
      EXPECT_FALSE(Shown(c.dialog));
    }
  }
}

TEST_F(PromptDialogs, WakeMarkerIsNotDispatchedAndDoesNotEndTheWait) {
  Steps steps(x_.app);
  steps.Then([&] { return Shown("simpleDialog"); })
      .Then([&] {
        XEvent marker = {};
        marker.xclient.type = ClientMessage;
        marker.xclient.display = nullptr;
        marker.xclient.message_type = 0xdeadbeef;
        marker.xclient.format = 32;
        XPutBackEvent(x_.display, &marker);
        return true;
      })
      .Then([&] { return Shown("simpleDialog"); }, "still waiting after the marker")
      .Then([&] {
        return ClickWidget(XmMessageBoxGetChild(Find("simpleDialog"), XmDIALOG_CANCEL_BUTTON));
      });
  steps.Start();
  EXPECT_EQ(procs().yes_no(IMSG_PROMPT_BOX, "Q", kAbortYesOrNo, IMSG_PROMPT_YES, x_.top),
            IMSG_PROMPT_NO);
}

// ---------------------------------------------------------------- text

struct TextCase {
  const char *name;
  const char *def;
  int multi_line;
  const char *locale;
  short rows;        // rows shown; 0: not checked
  short columns;     // columns of a one-line field; 0: not checked
  bool scrolled;
  bool tall_form;    // the form is 250 high
};

TEST_F(PromptDialogs, TextFieldRowsColumnsAndKind) {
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
    ASSERT_NE(setlocale(LC_ALL, c.locale), nullptr);
    Steps steps(x_.app);
    steps.Then([&] { return Shown("textDialog"); }, "dialog shown")
        .Then([&] {
          Widget field = Find("text");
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
          EXPECT_EQ(XmIsScrolledWindow(XtParent(field)) != 0, c.scrolled);
          EXPECT_STREQ(value, c.def != nullptr ? c.def : "");
          XtFree(value);
          Dimension form_height = 0;
          XtVaGetValues(Find("textForm"), XmNheight, &form_height, nullptr);
          EXPECT_EQ(form_height == 250, c.tall_form) << form_height;
          EXPECT_NE(Shot(field, std::string("text_") + c.name), "");
          return ClickWidget(Find("textForm.ok"));
        }, "check and accept");
    steps.Start();
    char *answer = nullptr;
    EXPECT_EQ(procs().text("Your text:", c.def, c.multi_line, &answer, x_.top), IMSG_PROMPT_ACCEPT);
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, c.def != nullptr ? c.def : "");
    stg_free(answer);
    EXPECT_EQ(Find("textDialog"), nullptr);
  }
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
        velo_test::FocusWindow(x_.display, XtWindow(shell));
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

std::string TextValue(Widget text) {
  char *value = XmTextGetString(text);
  std::string out = value != nullptr ? value : "";
  XtFree(value);
  return out;
}

// Keys as a person types them: "<Right>" presses a key by its name,
// "<C-a>" with Control held; anything else is typed as it stands.
void Press(Display *display, const std::vector<std::string> &keys) {
  for (const std::string &key : keys) {
    if (key.size() > 2 && key.front() == '<' && key.back() == '>') {
      bool control = key.compare(1, 2, "C-") == 0;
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
    steps
        .Then([&, child] {
          Widget box = Find("fileBox");
          velo_test::FocusWindow(x_.display, XtWindow(ShellOf(box)));
          Widget field = XmFileSelectionBoxGetChild(box, child);
          EXPECT_TRUE(XmProcessTraversal(field, XmTRAVERSE_CURRENT));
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
        EXPECT_EQ(XmGetFocusWidget(box), field);
        XmTextPosition left = -1, right = -1;
        EXPECT_TRUE(XmTextGetSelectionPosition(field, &left, &right));
        EXPECT_EQ(left, 0);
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
        XmTextInsert(field, 1, const_cast<char *>("xy"));  // a paste
        char *value = XmTextGetString(field);
        EXPECT_STREQ(value, "**");
        XtFree(value);
        EXPECT_NE(Shot(field, "text_password"), "");
        return ClickWidget(Find("textForm.ok"));
      });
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
        EXPECT_STREQ(value, "");
        XtFree(value);
        velo_test::FocusWindow(x_.display, XtWindow(Find("textDialog")));
        velo_test::PressKey(x_.display, "Return");
        return true;
      });
  second.Start();
  answer = nullptr;
  EXPECT_EQ(procs().text("Again:", "shown?", 0, &answer, x_.top), IMSG_PROMPT_ACCEPT);
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, "");
  stg_free(answer);
}

// ---------------------------------------------------------------- list

std::vector<int> Selected(Widget list) {
  int *positions = nullptr;
  int count = 0;
  std::vector<int> out;
  if (XmListGetSelectedPos(list, &positions, &count))
    out.assign(positions, positions + count);
  XtFree(reinterpret_cast<char *>(positions));
  return out;
}

std::vector<int> Answer(int *positions) {
  std::vector<int> out;
  for (int *p = positions; p != nullptr && *p != -1; ++p) out.push_back(*p);
  free(positions);
  return out;
}

void ClickListItem(Widget list, int position) {
  Position x, y;
  Dimension width, height;
  ASSERT_TRUE(XmListPosToBounds(list, position, &x, &y, &width, &height));
  velo_test::ClickAt(XtDisplay(list), XtWindow(list), x + width / 2, y + height / 2);
}

TEST_F(PromptDialogs, ListPreselectionChoicesAndAnswers) {
  char one[] = "one", two[] = "two\nlines", three[] = "three";
  char *items[] = {one, two, three, nullptr};
  Widget list = nullptr;

  // Several choices, items 1 and 3 preselected, answered as they stand.
  int preselect[] = {1, 3, -1};
  Steps multi(x_.app);
  multi.Then([&] { return Shown("listBox"); })
      .Then([&] {
        Widget shell = Find("listDialog");
        EXPECT_EQ(velo_test::WindowName(x_.display, XtWindow(shell)), "Tarsel Prompt");
        EXPECT_EQ(DecorAdd(XtWindow(shell)), DecorResize());
        list = XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_LIST);
        unsigned char policy = 0;
        XtVaGetValues(list, XmNselectionPolicy, &policy, nullptr);
        EXPECT_EQ(policy, XmMULTIPLE_SELECT);
        EXPECT_EQ(Selected(list), (std::vector<int>{1, 3}));
        XmStringTable shown = nullptr;
        int count = 0;
        XtVaGetValues(list, XmNitems, &shown, XmNitemCount, &count, nullptr);
        EXPECT_EQ(count, 3);
        char *second = au_XmStringToString(shown[1]);
        EXPECT_STREQ(second, "two\nlines");  // shown on two lines
        free(second);
        EXPECT_NE(Shot(list, "list_choices"), "");
        return ClickWidget(XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_OK_BUTTON));
      });
  multi.Start();
  int *answer = nullptr;
  EXPECT_EQ(procs().list("Pick\nsome:", items, preselect, 1, &answer, x_.top), IMSG_PROMPT_ACCEPT);
  EXPECT_EQ(Answer(answer), (std::vector<int>{1, 3}));
  EXPECT_STREQ(items[1], "two\nlines");

  // One choice, a position past the items preselects nothing; the user
  // clicks item 2. The dialog is the same one, reused.
  int past[] = {4, 0, -1};
  Steps single(x_.app);
  single.Then([&] { return Shown("listBox"); })
      .Then([&] {
        EXPECT_EQ(XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_LIST), list);
        unsigned char policy = 0;
        XtVaGetValues(list, XmNselectionPolicy, &policy, nullptr);
        EXPECT_EQ(policy, XmBROWSE_SELECT);
        EXPECT_TRUE(Selected(list).empty());
        ClickListItem(list, 2);
        return true;
      })
      .Then([&] { return Selected(list) == std::vector<int>{2}; }, "item 2 selected")
      .Then([&] {
        return ClickWidget(XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_OK_BUTTON));
      });
  single.Start();
  answer = nullptr;
  EXPECT_EQ(procs().list("Pick one:", items, past, 0, &answer, x_.top), IMSG_PROMPT_ACCEPT);
  EXPECT_EQ(Answer(answer), (std::vector<int>{2}));

  // OK with nothing chosen: accepted, no positions.
  Steps none(x_.app);
  none.Then([&] { return Shown("listBox"); })
      .Then([&] {
        return ClickWidget(XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_OK_BUTTON));
      });
  none.Start();
  answer = reinterpret_cast<int *>(1);
  EXPECT_EQ(procs().list("Pick:", items, nullptr, 1, &answer, x_.top), IMSG_PROMPT_ACCEPT);
  EXPECT_EQ(answer, nullptr);

  // Abort, and the window manager's close, answer 1 with no positions.
  for (bool close : {false, true}) {
    Steps aborted(x_.app);
    aborted.Then([&] { return Shown("listBox"); })
        .Then([&] {
          if (close) {
            velo_test::SendDeleteWindow(x_.display, XtWindow(Find("listDialog")));
            return true;
          }
          return ClickWidget(XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_HELP_BUTTON));
        });
    aborted.Start();
    answer = reinterpret_cast<int *>(1);
    EXPECT_EQ(procs().list("Pick:", items, preselect, 1, &answer, x_.top), IMSG_PROMPT_ABORT);
    EXPECT_EQ(answer, nullptr);
  }
}

Dimension ListShellWidth(PromptDialogs *, Widget shell) {
  Dimension width = 0;
  XtVaGetValues(shell, XmNwidth, &width, nullptr);
  return width;
}

TEST_F(PromptDialogs, ListWidthFollowsThePromptAndFallsBackWithoutSymbolFont) {
  char item[] = "x";
  char *items[] = {item, nullptr};
  const std::string long_prompt(60, 'W');
  Dimension widths[3] = {};
  const char *prompts[3] = {"Hi", long_prompt.c_str(), "Hi"};
  for (int i = 0; i < 3; ++i) {
    if (i == 2) {
      // A font path without the symbol font: measured without it, no crash.
      char misc[] = "/usr/share/fonts/X11/misc";
      char *path[] = {misc};
      XSetFontPath(x_.display, path, 1);
      XSync(x_.display, False);
    }
    Steps steps(x_.app);
    steps.Then([&] { return Shown("listBox"); })
        .Then([&] {
          widths[i] = ListShellWidth(this, Find("listDialog"));
          return ClickWidget(XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_OK_BUTTON));
        });
    steps.Start();
    int *answer = nullptr;
    EXPECT_EQ(procs().list(prompts[i], items, nullptr, 0, &answer, x_.top), IMSG_PROMPT_ACCEPT);
    free(answer);
  }
  EXPECT_EQ(widths[0], 200);
  EXPECT_GT(widths[1], 300);
  EXPECT_EQ(widths[2], 200);
}

// ---------------------------------------------------------------- file

std::string XmText(Widget widget, const char *resource) {
  XmString value = nullptr;
  XtVaGetValues(widget, resource, &value, nullptr);
  char *text = au_XmStringToString(value);
  XmStringFree(value);
  std::string out = text;
  free(text);
  return out;
}

TEST_F(PromptDialogs, FileDialogDirectoryPatternDefaultAndReuse) {
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  Widget first_box = nullptr;

  // Null directory: the working directory; null pattern: empty.
  Steps first(x_.app);
  first.Then([&] { return Shown("fileBox"); })
      .Then([&] {
        Widget box = first_box = Find("fileBox");
        Widget shell = ShellOf(box);
        EXPECT_EQ(velo_test::WindowName(x_.display, XtWindow(shell)), "Tarsel");
        EXPECT_EQ(DecorAdd(XtWindow(box)), DecorResize());
        EXPECT_FALSE(XtIsManaged(XmFileSelectionBoxGetChild(box, XmDIALOG_CANCEL_BUTTON)));
        EXPECT_EQ(XmText(box, XmNselectionLabelString), "Choose\na file:");
        std::string directory = XmText(box, XmNdirectory);
        EXPECT_EQ(directory.substr(0, std::string(cwd).size()), cwd);
        EXPECT_EQ(XmText(box, XmNpattern), "*");  // Motif shows the empty pattern as "*"
        EXPECT_EQ(XmText(box, XmNhelpLabelString), "Abort");
        EXPECT_NE(Shot(box, "file"), "");
        return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON));
      });
  first.Start();
  char *answer = nullptr;
  EXPECT_EQ(procs().file("Choose\na file:", "/tmp/chosen.txt", nullptr, nullptr, &answer,
                         x_.top),
            2);
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, "/tmp/chosen.txt");
  free(answer);

  // A second prompt reuses the box and shows the new values; the user types
  // the name.
  Steps second(x_.app);
  second.Then([&] { return Shown("fileBox"); })
      .Then([&] {
        Widget box = Find("fileBox");
        EXPECT_EQ(box, first_box);
        EXPECT_EQ(XmText(box, XmNselectionLabelString), "Another:");
        EXPECT_EQ(XmText(box, XmNdirectory).substr(0, 5), "/tmp/");
        EXPECT_EQ(XmText(box, XmNpattern), "*.txt");
        Widget text = XmFileSelectionBoxGetChild(box, XmDIALOG_TEXT);
        char *value = XmTextGetString(text);
        EXPECT_STREQ(value, "");
        XtFree(value);
        XmTextSetString(text, const_cast<char *>("/tmp/typed.txt"));
        return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON));
      });
  second.Start();
  answer = nullptr;
  EXPECT_EQ(procs().file("Another:", nullptr, "/tmp", "*.txt", &answer, x_.top),
            IMSG_PROMPT_ACCEPT);
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, "/tmp/typed.txt");
  free(answer);

  // An empty directory is the working directory too; Abort and the
  // window manager's close answer 1 without a name.
  for (bool close : {false, true}) {
    Steps aborted(x_.app);
    aborted.Then([&] { return Shown("fileBox"); })
        .Then([&] {
          Widget box = Find("fileBox");
          std::string directory = XmText(box, XmNdirectory);
          EXPECT_EQ(directory.substr(0, std::string(cwd).size()), cwd);
          if (close) {
            velo_test::SendDeleteWindow(x_.display, XtWindow(ShellOf(box)));
            return true;
          }
          return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_HELP_BUTTON));
        });
    aborted.Start();
    answer = reinterpret_cast<char *>(1);
    EXPECT_EQ(procs().file("Which?", nullptr, "", nullptr, &answer, x_.top), IMSG_PROMPT_ABORT);
    EXPECT_EQ(answer, nullptr);
  }
}

// Every time a directory is opened, by whoever opens it (inotify): what a
// file dialog read. Its closes are watched too: inotify folds an event
// into the one before it when they are the same, as two opens in a row are.
class DirectoryOpens {
 public:
  explicit DirectoryOpens(const std::vector<std::string> &directories)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    for (const std::string &directory : directories)
      watches_.push_back(inotify_add_watch(fd_, directory.c_str(), IN_OPEN | IN_CLOSE));
  }
  ~DirectoryOpens() { close(fd_); }
  bool ok() const {
    return fd_ >= 0 && std::find(watches_.begin(), watches_.end(), -1) == watches_.end();
  }
  // How often the directory at `index` was opened so far.
  int operator[](size_t index) {
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
      for (char *at = buffer; at < buffer + n;) {
        auto *event = reinterpret_cast<inotify_event *>(at);
        // The directory itself, not a file in it.
        if (event->len == 0 && (event->mask & IN_OPEN) != 0) ++opens_[event->wd];
        at += sizeof(inotify_event) + event->len;
      }
    }
    return opens_[watches_[index]];
  }

 private:
  int fd_;
  std::vector<int> watches_;
  std::map<int, int> opens_;
};

// The items a list of the file box shows.
std::vector<std::string> ListedItems(Widget box, unsigned char which) {
  XmStringTable items = nullptr;
  int count = 0;
  XtVaGetValues(XmFileSelectionBoxGetChild(box, which), XmNitems, &items, XmNitemCount, &count,
                nullptr);
  std::vector<std::string> listed;
  for (int i = 0; i < count; ++i) {
    char *text = au_XmStringToString(items[i]);
    listed.emplace_back(text);
    free(text);
  }
  return listed;
}

// The dialog reads the directory it shows once, whether the question
// names it or it is the working directory; once more for each directory
// the user turns to, and once each time a question shows it again (what
// is there now).
TEST_F(PromptDialogs, FileDialogReadsItsDirectoryOnceAShowAndAChange) {
  velo_test::TempDir dir;
  const std::string sub = dir.file("sub");
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  dir.write("a1.txt", "");
  dir.write("sub/s1.txt", "");
  DirectoryOpens opens({dir.path(), sub});
  ASSERT_TRUE(opens.ok());
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  struct Back {
    const char *cwd;
    ~Back() { EXPECT_EQ(chdir(cwd), 0); }
  } back{cwd};

  Steps first(x_.app);
  Widget box = nullptr;
  first.Then([&] { return Shown("fileBox"); })
      .Then([&] {
        box = Find("fileBox");
        EXPECT_EQ(opens[0], 1);
        EXPECT_EQ(opens[1], 0);
        EXPECT_EQ(ListedItems(box, XmDIALOG_LIST), std::vector<std::string>{dir.file("a1.txt")});
        // The user filters the directory below.
        XmTextFieldSetString(XmFileSelectionBoxGetChild(box, XmDIALOG_FILTER_TEXT),
                             const_cast<char *>((sub + "/*").c_str()));
        return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_APPLY_BUTTON));
      })
      .Then([&] {
        return ListedItems(box, XmDIALOG_LIST) == std::vector<std::string>{sub + "/s1.txt"};
      }, "the directory below listed")
      .Then([&] {
        EXPECT_EQ(opens[0], 1);
        EXPECT_EQ(opens[1], 1);
        return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_HELP_BUTTON));
      });
  first.Start();
  char *answer = nullptr;
  EXPECT_EQ(procs().file("File?", nullptr, nullptr, nullptr, &answer, x_.top), IMSG_PROMPT_ABORT);

  // Shown again on the same directory: read anew, as it is now.
  dir.write("a2.txt", "");
  Steps second(x_.app);
  second.Then([&] { return Shown("fileBox"); })
      .Then([&] {
        EXPECT_EQ(opens[0], 2);
        EXPECT_EQ(opens[1], 1);
        EXPECT_EQ(ListedItems(box, XmDIALOG_LIST),
                  (std::vector<std::string>{dir.file("a1.txt"), dir.file("a2.txt")}));
        return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_HELP_BUTTON));
      });
  second.Start();
  EXPECT_EQ(procs().file("File?", nullptr, dir.path().c_str(), nullptr, &answer, x_.top),
            IMSG_PROMPT_ABORT);

  // A directory that cannot be read: the working directory instead.
  Steps third(x_.app);
  third.Then([&] { return Shown("fileBox"); })
      .Then([&] {
        EXPECT_EQ(opens[0], 3);
        EXPECT_EQ(XmText(box, XmNdirectory), dir.path() + "/");
        EXPECT_EQ(ListedItems(box, XmDIALOG_LIST).size(), 2u);
        return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_HELP_BUTTON));
      });
  third.Start();
  EXPECT_EQ(procs().file("File?", nullptr, dir.file("missing").c_str(), nullptr, &answer, x_.top),
            IMSG_PROMPT_ABORT);
}

// A directory with nothing in it: the buttons stay on one row though they
// ask for widths of their own (an empty Files list asks for little width,
// and the box gives every button the widest one's).
TEST_F(PromptDialogs, FileDialogButtonsStayOnOneRowBesideAnEmptyList) {
  // Abort's label in a large font: the buttons' widths differ.
  XrmDatabase resources = XtDatabase(x_.display);
  XrmPutLineResource(&resources, "*fileBox.Help.fontList: -*-helvetica-bold-r-normal--24-*");
  velo_test::TempDir dir;
  for (const char *pattern : {static_cast<const char *>(nullptr), "*.none"}) {
    SCOPED_TRACE(pattern != nullptr ? pattern : "no pattern");
    Steps steps(x_.app);
    steps.Then([&] { return Shown("fileBox"); })
        .Then([&] {
          Widget box = Find("fileBox");
          std::vector<int> rows;
          for (unsigned char button :
               {XmDIALOG_OK_BUTTON, XmDIALOG_APPLY_BUTTON, XmDIALOG_HELP_BUTTON})
            rows.push_back(velo_test::WidgetRect(XmFileSelectionBoxGetChild(box, button)).y);
          EXPECT_EQ(rows[1], rows[0]);
          EXPECT_EQ(rows[2], rows[0]);
          EXPECT_NE(Shot(box, "file_empty_directory"), "");
          return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_HELP_BUTTON));
        });
    steps.Start();
    char *answer = nullptr;
    EXPECT_EQ(procs().file("File:", nullptr, dir.path().c_str(), pattern, &answer, x_.top),
              IMSG_PROMPT_ABORT);
  }
}

TEST_F(PromptDialogs, TableEndsWithNullEntryAndLabelsComeFromTheMessageTable) {
  EXPECT_EQ(imsg_xm_prompt_procs->end, nullptr);
  const MessageTableRecord &table = _motif_motif_msg_table;
  EXPECT_STREQ(table.catalogue, "motif_lib");
  EXPECT_EQ(table.set, 2);
  const velo_test::MsgRow rows[] = {
#define MSG VELO_TEST_MSG_ROW
#include "motif_msg.def"
#undef MSG
  };
  velo_test::ExpectRows(table, rows);
}

// ---------------------------------------------------------------- non-ASCII text

// A locale a case runs in; one the system lacks is built for the test
// (input and charmap given), and skipped with a note when it cannot be.
struct TestLocale {
  const char *name;
  const char *input = nullptr;
  const char *charmap = nullptr;

  std::unique_ptr<velo_test::ScopedLocale> Enter() const {
    auto locale = input != nullptr
                      ? std::make_unique<velo_test::ScopedLocale>(name, input, charmap)
                      : std::make_unique<velo_test::ScopedLocale>(name);
    if (!locale->ok() && input != nullptr) {
      std::cout << "note: " << velo_test::LocaleLacking(name) << "; not tried\n";
      return nullptr;
    }
    EXPECT_TRUE(locale->ok()) << name;
    EXPECT_TRUE(XSupportsLocale()) << name;
    return locale->ok() ? std::move(locale) : nullptr;
  }
};

// What the widget's render table holds, one entry a rendition.
struct Rendition {
  XmFontType type;
  XtPointer font;  // an XFontStruct or an XFontSet, as the type says
};
std::vector<Rendition> Renditions(Widget widget) {
  XmRenderTable table = nullptr;
  XtVaGetValues(widget, XmNrenderTable, &table, nullptr);
  std::vector<Rendition> renditions;
  XmStringTag *tags = nullptr;
  int count = table != nullptr ? XmRenderTableGetTags(table, &tags) : 0;
  for (int i = 0; i < count; ++i) {
    XmRendition rendition = XmRenderTableGetRendition(table, tags[i]);
    Rendition seen = {XmFONT_IS_FONT, nullptr};
    Arg args[2];
    XtSetArg(args[0], XmNfontType, &seen.type);
    XtSetArg(args[1], XmNfont, &seen.font);
    XmRenditionRetrieve(rendition, args, 2);
    renditions.push_back(seen);
    XmRenditionFree(rendition);
    XtFree(tags[i]);
  }
  XtFree(reinterpret_cast<char *>(tags));
  return renditions;
}

std::vector<XmFontType> FontTypes(Widget widget) {
  std::vector<XmFontType> types;
  for (const Rendition &rendition : Renditions(widget)) types.push_back(rendition.type);
  return types;
}

// The widget's fonts: all font sets, or all fonts as named.
void ExpectFontSets(Widget widget, bool sets) {
  ASSERT_NE(widget, nullptr);
  std::vector<XmFontType> types = FontTypes(widget);
  EXPECT_FALSE(types.empty());
  for (XmFontType type : types) EXPECT_EQ(type != XmFONT_IS_FONT, sets);
}

// How wide the widget draws `text` in the locale, in its own fonts.
int DrawnWidth(Widget widget, const char *text) {
  XmRenderTable table = nullptr;
  XtVaGetValues(widget, XmNrenderTable, &table, nullptr);
  XmString string = XmStringCreateLocalized(const_cast<char *>(text));
  int width = XmStringWidth(table, string);
  XmStringFree(string);
  return width;
}

const char kCafe[] = "Caf\xc3\xa9 na\xc3\xafve";  // UTF-8
const char kPlain[] = "Cafe naive";

// A font that draws each byte as a Latin-1 character shows "CafÃ© naÃ¯ve",
// two characters wider than the same text without accents.
void ExpectDrawnAsWritten(Widget widget, const char *what) {
  SCOPED_TRACE(what);
  ASSERT_NE(widget, nullptr);
  ExpectFontSets(widget, true);
  EXPECT_EQ(DrawnWidth(widget, kCafe), DrawnWidth(widget, kPlain));
}

// Text in ASCII, and no field to type in: the fonts as named, no font set
// made for them.
void ExpectPlainFonts(Widget widget, const char *what) {
  SCOPED_TRACE(what);
  ExpectFontSets(widget, false);
}

// Font resources under a short name, which test names and logs show.
struct FontResources {
  const char *name;
  std::vector<const char *> lines;
};
void PrintTo(const FontResources &fonts, std::ostream *os) { *os << fonts.name; }

// Motif's own fonts, and the Latin-1 fonts the product's schemes name.
class NonAsciiDialogs : public PromptDialogs,
                        public ::testing::WithParamInterface<FontResources> {};

TEST_P(NonAsciiDialogs, EveryTextOfEveryDialogIsDrawnAsWritten) {
  velo_test::ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok());
  ASSERT_TRUE(XSupportsLocale());
  XrmDatabase database = XtDatabase(x_.display);
  for (const char *line : GetParam().lines) XrmPutLineResource(&database, line);

  // proceed, and the same question in ASCII, in the fonts as named: as
  // wide a dialog.
  int widths[2] = {};
  for (int i = 0; i < 2; ++i) {
    const char *prompt = i == 0 ? kCafe : kPlain;
    Steps steps(x_.app);
    steps.Then([&] { return Shown("simpleDialog"); })
        .Then([&] {
          Widget box = Find("simpleDialog");
          auto expect = i == 0 ? ExpectDrawnAsWritten : ExpectPlainFonts;
          expect(XmMessageBoxGetChild(box, XmDIALOG_MESSAGE_LABEL), "prompt");
          expect(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON), "button");
          EXPECT_EQ(XmText(box, XmNmessageString), prompt);
          widths[i] = velo_test::WidgetRect(ShellOf(box)).width;
          if (i == 0) {
            EXPECT_NE(Shot(box, "utf8_proceed"), "");
          }
          return ClickWidget(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
        });
    steps.Start();
    EXPECT_EQ(procs().proceed(IMSG_PROMPT_BOX, prompt, kAbortOrProceed, IMSG_PROMPT_ACCEPT, x_.top),
              IMSG_PROMPT_ACCEPT);
  }
  EXPECT_NEAR(widths[0], widths[1], 2);

  // list: the items as the caller wrote them.
  char cafe[] = "caf\xc3\xa9", naive[] = "na\xc3\xafve", plain_cafe[] = "cafe";
  char *items[] = {cafe, naive, plain_cafe, nullptr};
  Steps list_steps(x_.app);
  list_steps.Then([&] { return Shown("listBox"); })
      .Then([&] {
        Widget list = XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_LIST);
        ExpectDrawnAsWritten(list, "items");
        ExpectDrawnAsWritten(XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_LIST_LABEL),
                             "prompt");
        XmStringTable shown = nullptr;
        XtVaGetValues(list, XmNitems, &shown, nullptr);
        char *first = au_XmStringToString(shown[0]);
        EXPECT_STREQ(first, cafe);
        free(first);
        EXPECT_NE(Shot(list, "utf8_list"), "");
        ClickListItem(list, 2);
        return true;
      })
      .Then([&] {
        return Selected(XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_LIST)) ==
               std::vector<int>{2};
      })
      .Then([&] {
        return ClickWidget(XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_OK_BUTTON));
      });
  list_steps.Start();
  int *chosen = nullptr;
  EXPECT_EQ(procs().list(kCafe, items, nullptr, 0, &chosen, x_.top), IMSG_PROMPT_ACCEPT);
  EXPECT_EQ(Answer(chosen), std::vector<int>{2});

  // text: the default text, and the answer byte for byte.
  Steps text_steps(x_.app);
  text_steps.Then([&] { return Shown("textDialog"); })
      .Then([&] {
        Widget field = Find("text");
        ExpectDrawnAsWritten(field, "field");
        ExpectDrawnAsWritten(Find("textLabel"), "prompt");
        ExpectDrawnAsWritten(Find("textForm.ok"), "button");
        EXPECT_EQ(TextValue(field), naive);
        EXPECT_NE(Shot(field, "utf8_text"), "");
        return ClickWidget(Find("textForm.ok"));
      });
  text_steps.Start();
  char *answer = nullptr;
  EXPECT_EQ(procs().text(kCafe, naive, 0, &answer, x_.top), IMSG_PROMPT_ACCEPT);
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, naive);
  stg_free(answer);

  // file: the file name it starts with, and the one it answers.
  const std::string path = std::string("/tmp/") + naive;
  Steps file_steps(x_.app);
  file_steps.Then([&] { return Shown("fileBox"); })
      .Then([&] {
        Widget box = Find("fileBox");
        Widget text = XmFileSelectionBoxGetChild(box, XmDIALOG_TEXT);
        ExpectDrawnAsWritten(text, "file name");
        ExpectDrawnAsWritten(XmFileSelectionBoxGetChild(box, XmDIALOG_DIR_LIST), "directories");
        ExpectDrawnAsWritten(XmFileSelectionBoxGetChild(box, XmDIALOG_SELECTION_LABEL), "prompt");
        EXPECT_EQ(TextValue(text), path);
        EXPECT_NE(Shot(box, "utf8_file"), "");
        return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON));
      });
  file_steps.Start();
  answer = nullptr;
  EXPECT_EQ(procs().file(kCafe, path.c_str(), "/tmp", nullptr, &answer, x_.top),
            IMSG_PROMPT_ACCEPT);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer, path);
  free(answer);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, NonAsciiDialogs,
    ::testing::Values(
        FontResources{"MotifFonts", {}},
        FontResources{"SchemeFonts",
                      {"*fontList: -*-helvetica-medium-r-normal--14-*-*-*-p-*-iso8859-1",
                       "*XmText.fontList: -*-courier-medium-r-normal--14-*-*-*-m-*-iso8859-1",
                       "*XmList.fontList: -*-courier-medium-r-normal--14-*-*-*-m-*-iso8859-1"}}),
    [](const ::testing::TestParamInfo<FontResources> &info) { return std::string(info.param.name); });

// The fonts in the widget's font sets, by name, and the charset of each,
// lower case.
struct SetFont {
  std::string name, charset;
};
std::vector<SetFont> FontSetFonts(Widget widget) {
  std::vector<SetFont> found;
  for (const Rendition &rendition : Renditions(widget)) {
    if (rendition.type != XmFONT_IS_FONTSET) continue;
    XFontStruct **fonts = nullptr;
    char **names = nullptr;
    int count = XFontsOfFontSet(static_cast<XFontSet>(rendition.font), &fonts, &names);
    for (int i = 0; i < count; ++i) {
      std::string name = names[i];
      std::string charset = name.substr(name.rfind('-', name.rfind('-') - 1) + 1);
      for (char &c : charset) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
      found.push_back({name, charset});
    }
  }
  return found;
}

std::vector<std::string> FontSetCharsets(Widget widget) {
  std::vector<std::string> charsets;
  for (const SetFont &font : FontSetFonts(widget)) charsets.push_back(font.charset);
  return charsets;
}

// The fonts follow the locale. Where each character is one byte they
// stay as named: a Latin-1 font draws the Latin-1 "é" as it is. In a UTF-8
// locale they become font sets, with other families standing in for
// Greek, Cyrillic and the euro, drawn through charsets of their own that
// the scheme's family lacks; ideographs get fonts only where the locale's
// language writes with them.
TEST_F(PromptDialogs, FontsFollowTheLocale) {
  const struct {
    TestLocale locale;
    const char *prompt;
    bool font_set;
    std::vector<const char *> charsets;  // each with a font in the set
    bool ideographs;
  } cases[] = {
      {{"C"}, "caf\xe9", false, {}, false},
      {{"C.UTF-8"}, "caf\xc3\xa9", true, {"iso8859-1", "iso8859-5", "iso8859-7", "iso8859-15"},
       false},
      // Greek and Cyrillic are drawn through the Japanese charset there.
      {{"ja_JP.UTF-8", "ja_JP", "UTF-8"}, "caf\xc3\xa9", true,
       {"iso8859-1", "jisx0208.1983-0", "jisx0201.1976-0"}, true},
      {{"en_US.ISO-8859-1", "en_US", "ISO-8859-1"}, "caf\xe9", false, {}, false},
  };
  // A family with Latin-1 and Unicode fonts only, as the schemes name.
  XrmDatabase database = XtDatabase(x_.display);
  XrmPutLineResource(&database, "*fontList: -*-helvetica-medium-r-normal--14-*-*-*-p-*-iso8859-1");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.locale.name);
    std::unique_ptr<velo_test::ScopedLocale> locale = c.locale.Enter();
    if (locale == nullptr) continue;
    Steps steps(x_.app);
    steps.Then([&] { return Shown("simpleDialog"); })
        .Then([&] {
          Widget box = Find("simpleDialog");
          Widget label = XmMessageBoxGetChild(box, XmDIALOG_MESSAGE_LABEL);
          for (XmFontType type : FontTypes(label))
            EXPECT_EQ(type, c.font_set ? XmFONT_IS_FONTSET : XmFONT_IS_FONT);
          EXPECT_EQ(DrawnWidth(label, c.prompt), DrawnWidth(label, "cafe"));
          std::vector<std::string> charsets = FontSetCharsets(label);
          auto has = [&](const std::string &charset) {
            return std::find(charsets.begin(), charsets.end(), charset) != charsets.end();
          };
          for (const char *charset : c.charsets) EXPECT_TRUE(has(charset)) << charset;
          EXPECT_EQ(has("jisx0208.1983-0"), c.ideographs);
          return ClickWidget(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
        });
    steps.Start();
    EXPECT_EQ(
        procs().proceed(IMSG_PROMPT_BOX, c.prompt, kAbortOrProceed, IMSG_PROMPT_ACCEPT, x_.top),
        IMSG_PROMPT_ACCEPT);
  }
}

// A field one types in, in a UTF-8 locale, in Motif's own font and in a
// family with Latin-1 fonts only: each alphabet of the locale has a font
// in the field's set, the family's own or one standing in, so that
// whatever is typed is drawn; fonts of ideographs only where asked for.
TEST_F(PromptDialogs, FieldsHaveAFontForEveryAlphabetOfTheLocale) {
  velo_test::ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok());
  const char *const alphabets[] = {
      "iso8859-1", "iso8859-2", "iso8859-3",  "iso8859-4",  "iso8859-5",       "koi8-r",
      "iso8859-7", "iso8859-9", "iso8859-13", "iso8859-14", "iso8859-15", "jisx0201.1976-0",
      "iso10646-1"};
  for (const char *fonts : {static_cast<const char *>(nullptr),
                            "*fontList: -*-helvetica-medium-r-normal--14-*-*-*-p-*-iso8859-1"}) {
    SCOPED_TRACE(fonts != nullptr ? fonts : "Motif's fonts");
    if (fonts != nullptr) {
      XrmDatabase database = XtDatabase(x_.display);
      XrmPutLineResource(&database, fonts);
    }
    Steps steps(x_.app);
    steps.Then([&] { return Shown("textDialog"); })
        .Then([&] {
          std::vector<std::string> charsets = FontSetCharsets(Find("text"));
          auto count = [&](const std::string &charset) {
            return std::count(charsets.begin(), charsets.end(), charset);
          };
          for (const char *alphabet : alphabets) EXPECT_GE(count(alphabet), 1) << alphabet;
          EXPECT_EQ(count("jisx0208.1983-0"), 0);
          return ClickWidget(Find("textForm.ok"));
        });
    steps.Start();
    char *answer = nullptr;
    EXPECT_EQ(procs().text("Name:", nullptr, 0, &answer, x_.top), IMSG_PROMPT_ACCEPT);
    stg_free(answer);
  }
}

// Questions in ASCII in a UTF-8 locale, with the Latin-1 fonts the schemes
// name: what only shows keeps its fonts, as a font set would cost every
// question for nothing; the fields one types in take font sets, since
// what is typed may be any character.
TEST_F(PromptDialogs, AsciiQuestionsTakeFontSetsOnlyWhereTyped) {
  velo_test::ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok());
  XrmDatabase database = XtDatabase(x_.display);
  XrmPutLineResource(&database, "*fontList: -*-helvetica-medium-r-normal--14-*-*-*-p-*-iso8859-1");
  char alpha[] = "alpha", beta[] = "beta";
  char *items[] = {alpha, beta, nullptr};
  auto message = [&](unsigned char child) {
    return [=] { return XmMessageBoxGetChild(Find("simpleDialog"), child); };
  };
  auto selection = [&](unsigned char child) {
    return [=] { return XmSelectionBoxGetChild(Find("listBox"), child); };
  };
  auto file = [&](unsigned char child) {
    return [=] { return XmFileSelectionBoxGetChild(Find("fileBox"), child); };
  };
  auto named = [&](const char *name) { return [=] { return Find(name); }; };
  struct Shows {
    const char *what;
    std::function<Widget()> widget;
    bool font_set;
  };
  const struct {
    const char *dialog;
    std::function<int()> ask;
    std::function<Widget()> ok;
    std::vector<Shows> shows;
  } cases[] = {
      {"simpleDialog",
       [&] {
         return procs().proceed(IMSG_PROMPT_BOX, "Go on?", kAbortOrProceed, IMSG_PROMPT_ACCEPT,
                                x_.top);
       },
       message(XmDIALOG_OK_BUTTON),
       {{"prompt", message(XmDIALOG_MESSAGE_LABEL), false},
        {"button", message(XmDIALOG_OK_BUTTON), false}}},
      {"listBox",
       [&] {
         int *chosen = nullptr;
         int answer = procs().list("Pick:", items, nullptr, 0, &chosen, x_.top);
         free(chosen);
         return answer;
       },
       selection(XmDIALOG_OK_BUTTON),
       {{"prompt", selection(XmDIALOG_LIST_LABEL), false},
        {"items", selection(XmDIALOG_LIST), false}}},
      {"textDialog",
       [&] {
         char *answer = nullptr;
         int code = procs().text("Name:", "plain", 0, &answer, x_.top);
         stg_free(answer);
         return code;
       },
       named("textForm.ok"),
       {{"prompt", named("textLabel"), false}, {"field", named("text"), true}}},
      {"fileBox",
       [&] {
         char *answer = nullptr;
         int code = procs().file("File:", "/tmp/plain", "/tmp", nullptr, &answer, x_.top);
         free(answer);
         return code;
       },
       file(XmDIALOG_OK_BUTTON),
       {{"file name", file(XmDIALOG_TEXT), true}, {"filter", file(XmDIALOG_FILTER_TEXT), true}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.dialog);
    Steps steps(x_.app);
    steps.Then([&] { return Shown(c.dialog); }).Then([&] {
      for (const Shows &shows : c.shows) {
        SCOPED_TRACE(shows.what);
        ExpectFontSets(shows.widget(), shows.font_set);
      }
      return ClickWidget(c.ok());
    });
    steps.Start();
    EXPECT_EQ(c.ask(), IMSG_PROMPT_ACCEPT);
  }
}

// ---------------------------------------------------------------- ideographs

// "日本語" and "한국어", drawn through the Japanese and the Korean charset.
const char kJapanese[] = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";
const char kKorean[] = "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4";

// How wide the widget's font of `charset` draws `text`, each character at
// its code there (`euc`: the encoding that holds those codes with the
// high bits set); -1 when its font sets have no font of that charset.
int CharsetWidth(Widget widget, const std::string &charset, const char *euc,
                 const std::string &text) {
  std::string name;
  for (const SetFont &font : FontSetFonts(widget))
    if (font.charset == charset) name = font.name;
  Display *display = XtDisplayOfObject(widget);
  XFontStruct *font = name.empty() ? nullptr : XLoadQueryFont(display, name.c_str());
  if (font == nullptr) return -1;
  iconv_t to_euc = iconv_open(euc, "UTF-8");
  EXPECT_NE(to_euc, reinterpret_cast<iconv_t>(-1)) << euc;
  std::string in = text, out(text.size() * 2, '\0');
  char *from = &in[0], *to = &out[0];
  size_t from_left = in.size(), to_left = out.size();
  EXPECT_NE(iconv(to_euc, &from, &from_left, &to, &to_left), static_cast<size_t>(-1));
  iconv_close(to_euc);
  std::vector<XChar2b> codes;
  for (char *at = &out[0]; at + 1 < to; at += 2)
    codes.push_back({static_cast<unsigned char>(at[0] & 0x7f),
                     static_cast<unsigned char>(at[1] & 0x7f)});
  int width = XTextWidth16(font, codes.data(), static_cast<int>(codes.size()));
  XFreeFont(display, font);
  return width;
}

// Each character a glyph of the fonts for its charset: a font set without
// them draws the bytes of the codes in a Latin font.
void ExpectIdeographsDrawn(Widget widget) {
  SCOPED_TRACE(XtName(widget));
  const struct {
    const char *text, *charset, *euc;
  } scripts[] = {{kJapanese, "jisx0208.1983-0", "EUC-JP"}, {kKorean, "ksc5601.1987-0", "EUC-KR"}};
  for (const auto &script : scripts) {
    int width = CharsetWidth(widget, script.charset, script.euc, script.text);
    EXPECT_GT(width, 0) << script.charset;
    EXPECT_EQ(DrawnWidth(widget, script.text), width) << script.charset;
  }
}

// Font sets without a font of ideographs: none was loaded.
void ExpectNoIdeographFonts(Widget widget) {
  SCOPED_TRACE(XtName(widget));
  std::vector<std::string> charsets = FontSetCharsets(widget);
  EXPECT_FALSE(charsets.empty());
  for (const char *ideographs : {"jisx0208.1983-0", "ksc5601.1987-0", "gb2312.1980-0"})
    EXPECT_EQ(std::count(charsets.begin(), charsets.end(), ideographs), 0) << ideographs;
}

enum class Asked { kProceed, kList, kText, kFile };
const char *const kAskedNames[] = {"Proceed", "List", "Text", "File"};
void PrintTo(Asked asked, std::ostream *os) { *os << kAskedNames[static_cast<int>(asked)]; }

// Ideographs in a UTF-8 locale whose language writes none, with the Latin-1
// fonts the product's schemes name.
class IdeographDialogs : public PromptDialogs, public ::testing::WithParamInterface<Asked> {
 protected:
  void SetUp() override {
    PromptDialogs::SetUp();
    utf8_ = std::make_unique<velo_test::ScopedLocale>("C.UTF-8");
    ASSERT_TRUE(utf8_->ok());
    ASSERT_TRUE(XSupportsLocale());
    XrmDatabase database = XtDatabase(x_.display);
    for (const char *line :
         {"*fontList: -*-helvetica-medium-r-normal--14-*-*-*-p-*-iso8859-1",
          "*XmText.fontList: -*-courier-medium-r-normal--14-*-*-*-m-*-iso8859-1",
          "*XmList.fontList: -*-courier-medium-r-normal--14-*-*-*-m-*-iso8859-1"})
      XrmPutLineResource(&database, line);
  }

  // Asks the question of the case with `text` where the caller's text
  // shows: the prompt, a list item, the default text, a file name in the
  // directory the user turns to. `look` sees the widgets that show it.
  void Ask(const std::string &text, const std::function<void(std::vector<Widget>)> &look) {
    SCOPED_TRACE(text);
    Steps steps(x_.app);
    const char *dialog = GetParam() == Asked::kProceed ? "simpleDialog"
                         : GetParam() == Asked::kList  ? "listBox"
                         : GetParam() == Asked::kText  ? "textDialog"
                                                       : "fileBox";
    steps.Then([&] { return Shown(dialog); });
    const std::string shot = std::string("ideographs_") + dialog + std::to_string(++asked_);
    auto look_and_answer = [&](std::vector<Widget> shown, Widget ok) {
      look(shown);
      EXPECT_NE(Shot(ok, shot), "");
      return ClickWidget(ok);
    };
    switch (GetParam()) {
      case Asked::kProceed: {
        steps.Then([&] {
          Widget box = Find("simpleDialog");
          return look_and_answer({XmMessageBoxGetChild(box, XmDIALOG_MESSAGE_LABEL)},
                                 XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
        });
        steps.Start();
        EXPECT_EQ(procs().proceed(IMSG_PROMPT_BOX, text.c_str(), kAbortOrProceed,
                                  IMSG_PROMPT_ACCEPT, x_.top),
                  IMSG_PROMPT_ACCEPT);
        break;
      }
      case Asked::kList: {
        std::string item = text, other = "other";
        char *items[] = {&item[0], &other[0], nullptr};
        steps.Then([&] {
          Widget box = Find("listBox");
          return look_and_answer({XmSelectionBoxGetChild(box, XmDIALOG_LIST)},
                                 XmSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON));
        });
        steps.Start();
        int *chosen = nullptr;
        EXPECT_EQ(procs().list("Pick:", items, nullptr, 0, &chosen, x_.top), IMSG_PROMPT_ACCEPT);
        free(chosen);
        break;
      }
      case Asked::kText: {
        steps.Then([&] { return look_and_answer({Find("text")}, Find("textForm.ok")); });
        steps.Start();
        char *answer = nullptr;
        EXPECT_EQ(procs().text("Name:", text.c_str(), 0, &answer, x_.top), IMSG_PROMPT_ACCEPT);
        EXPECT_EQ(answer, text);
        stg_free(answer);
        break;
      }
      case Asked::kFile: {
        // Opened on a directory of Latin names; the user filters another.
        const std::string start = dir_.file("start"), other = dir_.file(shot);
        ASSERT_TRUE(mkdir(start.c_str(), 0755) == 0 || errno == EEXIST);
        ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
        dir_.write("start/readme", "");
        dir_.write(shot + "/" + text, "");
        Widget box = nullptr, files = nullptr;
        steps
            .Then([&] {
              box = Find("fileBox");
              files = XmFileSelectionBoxGetChild(box, XmDIALOG_LIST);
              XmTextSetString(XmFileSelectionBoxGetChild(box, XmDIALOG_FILTER_TEXT),
                              const_cast<char *>((other + "/*").c_str()));
              return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_APPLY_BUTTON));
            })
            .Then([&] { return XmText(box, XmNdirectory).find(shot) != std::string::npos; },
                  "the other directory listed")
            .Then([&] {
              // As a click on it does; a click made while the list is
              // listed anew may be lost.
              XmListSelectPos(files, 1, True);
              return true;
            })
            .Then([&] {
              return TextValue(XmFileSelectionBoxGetChild(box, XmDIALOG_TEXT)) ==
                     other + "/" + text;
            }, "the file chosen")
            .Then([&] {
              return look_and_answer({files, XmFileSelectionBoxGetChild(box, XmDIALOG_TEXT)},
                                     XmFileSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON));
            });
        steps.Start();
        char *answer = nullptr;
        EXPECT_EQ(procs().file("File:", nullptr, start.c_str(), nullptr, &answer, x_.top),
                  IMSG_PROMPT_ACCEPT);
        EXPECT_EQ(answer, other + "/" + text);
        free(answer);
        break;
      }
    }
    EXPECT_TRUE(steps.Done());
  }

  std::unique_ptr<velo_test::ScopedLocale> utf8_;
  velo_test::TempDir dir_;
  int asked_ = 0;
};

// Fonts of ideographs, slow to load, come with the first question that
// shows ideographs, and stay for later ones; a dialog made earlier without
// them (the list and file dialogs are reused) gets them too. A new dialog
// with nothing but ASCII to show and nothing to type (proceed) takes the
// fonts as named.
TEST_P(IdeographDialogs, AreDrawnAsWrittenAndLoadedOnlyWhenShown) {
  auto none = [](std::vector<Widget> shown) {
    for (Widget widget : shown) ExpectNoIdeographFonts(widget);
  };
  auto drawn = [](std::vector<Widget> shown) {
    for (Widget widget : shown) ExpectIdeographsDrawn(widget);
  };
  auto plain = [](std::vector<Widget> shown) {
    for (Widget widget : shown) ExpectPlainFonts(widget, XtName(widget));
  };
  Ask("plain caf\xc3\xa9", none);
  Ask(std::string(kJapanese) + " " + kKorean, drawn);
  Ask("plain again", GetParam() == Asked::kProceed ? plain : drawn);
}

std::string AskedName(const ::testing::TestParamInfo<Asked> &info) {
  return kAskedNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Dialogs, IdeographDialogs,
                         ::testing::Values(Asked::kProceed, Asked::kList, Asked::kText,
                                           Asked::kFile),
                         AskedName);

// ---------------------------------------------------------------- a small screen

class SmallScreen : public PromptDialogs {
 protected:
  SmallScreen() : PromptDialogs("640x480x24") {}

  // Everything the person needs is on the screen, as the server has it.
  void ExpectOnScreen(Widget shell, const std::vector<Widget> &parts) const {
    velo_test::ScreenRect rect = velo_test::WidgetRect(shell);
    EXPECT_TRUE(velo_test::OnScreen(x_.display, rect))
        << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    for (Widget part : parts) {
      SCOPED_TRACE(XtName(part));
      EXPECT_TRUE(XtIsManaged(part));
      velo_test::ScreenRect at = velo_test::WidgetRect(part);
      EXPECT_TRUE(velo_test::OnScreen(x_.display, at))
          << at.x << "," << at.y << " " << at.width << "x" << at.height;
    }
  }
};

// 187 characters, as a script might ask.
std::string LongPrompt() {
  std::string prompt =
      "The answer file lies on a file system that is nearly full, so writing the answer may "
      "fail part of the way through and leave behind a file that holds only a part of it; "
      "go on all the same?";
  return prompt;
}

// The prompt as shown: wrapped, but nothing of it changed or lost.
void ExpectWrapped(const std::string &shown, const std::string &prompt) {
  EXPECT_NE(shown.find('\n'), std::string::npos) << shown;
  std::string joined = shown;
  for (char &c : joined)
    if (c == '\n') c = ' ';
  EXPECT_EQ(joined, prompt);
}

TEST_F(SmallScreen, EveryDialogAndItsButtonsStayOnTheScreen) {
  const std::string prompt = LongPrompt();
  ASSERT_EQ(prompt.size(), 187u);
  std::string thirty;
  for (int i = 0; i < 29; ++i) thirty += "line\n";
  thirty += "last";
  char short_item[] = "short";
  std::string long_item(300, 'x');
  char *items[] = {short_item, &long_item[0], nullptr};

  // Answers are freed as they come: only the code counts here.
  char *text = nullptr;  // from stg_malloc
  char *file = nullptr;
  int *chosen = nullptr;
  using Child = Widget (*)(Widget, unsigned char);
  const struct {
    const char *kind;
    const char *widget;
    std::function<int()> ask;
    Child child;                             // the widget's children by kind, or null: by name
    std::vector<unsigned char> parts;        // must be on the screen; the first answers
    const char *label_resource;              // on the widget named, or null: textLabel
  } cases[] = {
      {"proceed",
       "simpleDialog",
       [&] {
         return procs().proceed(IMSG_PROMPT_BOX, prompt.c_str(), kAbortOrProceed,
                                IMSG_PROMPT_ACCEPT, x_.top);
       },
       XmMessageBoxGetChild,
       {XmDIALOG_OK_BUTTON, XmDIALOG_HELP_BUTTON},
       XmNmessageString},
      {"yes_no",
       "simpleDialog",
       [&] {
         return procs().yes_no(IMSG_ERROR, prompt.c_str(), kAbortYesOrNo, IMSG_PROMPT_YES, x_.top);
       },
       XmMessageBoxGetChild,
       {XmDIALOG_OK_BUTTON, XmDIALOG_CANCEL_BUTTON, XmDIALOG_HELP_BUTTON},
       XmNmessageString},
      {"text",
       "textForm",
       [&] { return procs().text(prompt.c_str(), thirty.c_str(), 1, &text, x_.top); },
       nullptr,
       {},
       nullptr},
      {"list",
       "listBox",
       [&] { return procs().list(prompt.c_str(), items, nullptr, 0, &chosen, x_.top); },
       XmSelectionBoxGetChild,
       {XmDIALOG_OK_BUTTON, XmDIALOG_HELP_BUTTON, XmDIALOG_LIST},
       XmNlistLabelString},
      {"file",
       "fileBox",
       [&] { return procs().file(prompt.c_str(), nullptr, "/tmp", nullptr, &file, x_.top); },
       XmFileSelectionBoxGetChild,
       {XmDIALOG_OK_BUTTON, XmDIALOG_APPLY_BUTTON, XmDIALOG_HELP_BUTTON, XmDIALOG_TEXT},
       XmNselectionLabelString},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    Steps steps(x_.app);
    steps.Then([&] { return Shown(c.widget); }, "dialog shown")
        .Then([&] {
          Widget widget = Find(c.widget);
          std::vector<Widget> parts;
          for (unsigned char part : c.parts) parts.push_back(c.child(widget, part));
          if (c.child == nullptr)
            parts = {Find("textForm.ok"), Find("textForm.abort"), Find("text")};
          ExpectOnScreen(ShellOf(widget), parts);
          ExpectWrapped(c.label_resource != nullptr ? XmText(widget, c.label_resource)
                                                    : XmText(Find("textLabel"), XmNlabelString),
                        prompt);
          EXPECT_NE(Shot(widget, std::string("small_screen_") + c.kind), "");
          // The first button answers where it is shown.
          return ClickWidget(parts[0]);
        }, "check and answer");
    steps.Start();
    EXPECT_GT(c.ask(), 1);
    EXPECT_TRUE(steps.Done());
    stg_free(text);
    free(file);
    free(chosen);
    text = file = nullptr;
    chosen = nullptr;
  }
}

// The list dialog is as wide as its longest item, up to about two thirds
// of the screen; beyond that the list scrolls.
TEST_F(SmallScreen, ListIsAsWideAsItsLongestItemUpToTwoThirdsOfTheScreen) {
  std::string medium = "a list item of some forty characters ...";
  std::string longest(300, 'w');
  const std::vector<std::string> rows[] = {{"a", "b"}, {"a", medium}, {"a", longest}};
  int widths[3] = {};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    std::vector<char *> items;
    std::vector<std::string> copies = rows[i];
    for (std::string &item : copies) items.push_back(&item[0]);
    items.push_back(nullptr);
    Steps steps(x_.app);
    steps.Then([&] { return Shown("listBox"); })
        .Then([&] {
          Widget box = Find("listBox");
          Widget list = XmSelectionBoxGetChild(box, XmDIALOG_LIST);
          widths[i] = velo_test::WidgetRect(ShellOf(box)).width;
          ExpectOnScreen(ShellOf(box), {list});
          Widget bar = nullptr;
          XtVaGetValues(XtParent(list), XmNhorizontalScrollBar, &bar, nullptr);
          bool scrolls = bar != nullptr && XtIsManaged(bar);
          int item = DrawnWidth(list, copies[1].c_str());
          int shown = velo_test::WidgetRect(list).width;
          // The longest item shows whole unless the dialog has reached its limit.
          EXPECT_EQ(scrolls, i == 2) << item << " in " << shown;
          if (i < 2) {
            EXPECT_LT(item, shown);
          }
          EXPECT_NE(Shot(box, "small_screen_list_" + std::to_string(i)), "");
          return ClickWidget(XmSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON));
        });
    steps.Start();
    int *chosen = nullptr;
    EXPECT_EQ(procs().list("Pick:", items.data(), nullptr, 0, &chosen, x_.top), IMSG_PROMPT_ACCEPT);
    free(chosen);
  }
  EXPECT_EQ(widths[0], 200);
  EXPECT_GT(widths[1], widths[0]);
  EXPECT_GT(widths[2], widths[1]);
  EXPECT_LE(widths[2], 640 * 2 / 3 + 80);
}

// The file dialog widens for a long path as far as two thirds of the
// screen, and a later prompt with short paths has it narrow again (in a
// directory of short names, which would widen it too).
TEST_F(SmallScreen, FileDialogIsAsWideAsItsPathUpToTwoThirdsOfTheScreen) {
  velo_test::TempDir empty;
  const std::string long_path = "/tmp/" + std::string(150, 'p') + ".txt";
  const char *defaults[] = {"/tmp/a.txt", long_path.c_str(), "/tmp/b.txt"};
  int widths[3] = {};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(defaults[i]);
    Steps steps(x_.app);
    steps.Then([&] { return Shown("fileBox"); })
        .Then([&] {
          Widget box = Find("fileBox");
          widths[i] = velo_test::WidgetRect(ShellOf(box)).width;
          ExpectOnScreen(ShellOf(box), {XmFileSelectionBoxGetChild(box, XmDIALOG_TEXT),
                                        XmFileSelectionBoxGetChild(box, XmDIALOG_HELP_BUTTON)});
          return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON));
        });
    steps.Start();
    char *answer = nullptr;
    EXPECT_EQ(procs().file("File:", defaults[i], empty.path().c_str(), "*.none", &answer, x_.top),
              IMSG_PROMPT_ACCEPT);
    EXPECT_STREQ(answer, defaults[i]);  // the answer is the whole path
    free(answer);
  }
  EXPECT_GT(widths[1], widths[0]);
  EXPECT_LE(widths[1], 640 * 2 / 3 + 80);
  EXPECT_EQ(widths[2], widths[0]);
}


// Long names in either list leave both lists room to show names in: the
// directory list does not shrink to a sliver beside long file names, nor
// the file list beside long directory names.
TEST_F(SmallScreen, FileDialogListsBothKeepAUsableWidth) {
  const std::string long_name(80, 'n');
  const struct {
    const char *name;
    std::vector<std::string> dirs, files;
  } cases[] = {
      {"long_files", {"src", "doc"}, {long_name + ".txt", "a.txt"}},
      {"long_dirs", {long_name, "doc"}, {"a.txt", "b.txt"}},
      {"both_long", {long_name}, {long_name + ".txt"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    velo_test::TempDir dir;
    for (const std::string &sub : c.dirs) ASSERT_EQ(mkdir(dir.file(sub).c_str(), 0755), 0);
    for (const std::string &file : c.files) dir.write(file, "");
    Steps steps(x_.app);
    steps.Then([&] { return Shown("fileBox"); })
        .Then([&] {
          Widget box = Find("fileBox");
          int dialog = velo_test::WidgetRect(ShellOf(box)).width;
          for (unsigned char child : {XmDIALOG_DIR_LIST, XmDIALOG_LIST}) {
            // The list's window as the server has it, inside its scroller.
            velo_test::ScreenRect shown =
                velo_test::WidgetRect(XtParent(XmFileSelectionBoxGetChild(box, child)));
            EXPECT_TRUE(velo_test::OnScreen(x_.display, shown));
            EXPECT_GE(shown.width, dialog / 3) << int(child) << " in " << dialog;
          }
          EXPECT_NE(Shot(box, std::string("small_screen_file_lists_") + c.name), "");
          return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON));
        });
    steps.Start();
    char *answer = nullptr;
    EXPECT_EQ(procs().file("File:", nullptr, dir.path().c_str(), nullptr, &answer, x_.top),
              IMSG_PROMPT_ACCEPT);
    free(answer);
  }
}

// ---------------------------------------------------------------- screens of two sizes

// Every dialog kind, asked one question each, on a small and a common
// screen; geometry is read from the server.
class OnScreens : public PromptDialogs, public ::testing::WithParamInterface<std::string> {
 protected:
  OnScreens() : PromptDialogs(GetParam().c_str()) {}

  int ScreenWidth() const { return DisplayWidth(x_.display, DefaultScreen(x_.display)); }
  int ScreenHeight() const { return DisplayHeight(x_.display, DefaultScreen(x_.display)); }

  struct Kind {
    const char *name;
    const char *widget;             // the box or form that shows
    std::function<int()> ask;
    std::function<Widget(Widget)> ok;  // its OK button
    int answer;                        // what OK answers
  };
  // Each kind asking `prompt`; the list offers `items`, the file dialog
  // starts with `file`. Answers are freed as they come.
  std::vector<Kind> Kinds(const std::string &prompt, std::vector<std::string> items,
                          const std::string &file = "/tmp/a.txt") {
    items_ = std::move(items);
    item_pointers_.clear();
    for (std::string &item : items_) item_pointers_.push_back(&item[0]);
    item_pointers_.push_back(nullptr);
    prompt_ = prompt;
    file_ = file;
    auto message_ok = [](Widget box) { return XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON); };
    auto form_ok = [](Widget form) { return FindWidget(form, "ok"); };
    auto ask_text = [this](const char *def, int multi_line) {
      return [this, def, multi_line] {
        char *text = nullptr;
        int answer = procs().text(prompt_.c_str(), def, multi_line, &text, x_.top);
        stg_free(text);
        return answer;
      };
    };
    return {
        {"proceed", "simpleDialog",
         [this] {
           return procs().proceed(IMSG_PROMPT_BOX, prompt_.c_str(), kAbortOrProceed,
                                  IMSG_PROMPT_ACCEPT, x_.top);
         },
         message_ok, IMSG_PROMPT_ACCEPT},
        {"yes_no", "simpleDialog",
         [this] {
           return procs().yes_no(IMSG_WARNING, prompt_.c_str(), kAbortYesOrNo, IMSG_PROMPT_YES,
                                 x_.top);
         },
         message_ok, IMSG_PROMPT_YES},
        {"text", "textForm", ask_text("dflt", 0), form_ok, IMSG_PROMPT_ACCEPT},
        {"multi_line", "textForm", ask_text(nullptr, 1), form_ok, IMSG_PROMPT_ACCEPT},
        {"list", "listBox",
         [this] {
           int *chosen = nullptr;
           int answer = procs().list(prompt_.c_str(), item_pointers_.data(), nullptr, 1, &chosen, x_.top);
           free(chosen);
           return answer;
         },
         [](Widget box) { return XmSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON); }, IMSG_PROMPT_ACCEPT},
        {"file", "fileBox",
         [this] {
           char *answer_file = nullptr;
           int answer = procs().file(prompt_.c_str(), file_.c_str(), "/tmp", nullptr, &answer_file, x_.top);
           free(answer_file);
           return answer;
         },
         [](Widget box) { return XmFileSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON); }, IMSG_PROMPT_ACCEPT},
    };
  }

  // Asks with `kind`; once the dialog shows, `look` sees its box or form,
  // then OK answers.
  void AskAndLook(const Kind &kind, const std::function<void(Widget)> &look,
                  const std::vector<std::function<bool(Widget)>> &then = {}) {
    SCOPED_TRACE(kind.name);
    Steps steps(x_.app);
    steps.Then([&] { return Shown(kind.widget); }, "dialog shown")
        .Then([&] {
          look(Find(kind.widget));
          EXPECT_NE(Shot(Find(kind.widget), std::string("screen_") + GetParam() + "_" + kind.name +
                                                std::to_string(++shots_)),
                    "");
          return true;
        }, "look");
    for (const auto &step : then) steps.Then([&] { return step(Find(kind.widget)); });
    steps.Then([&] { return ClickWidget(kind.ok(Find(kind.widget))); }, "OK");
    steps.Start();
    EXPECT_EQ(kind.ask(), kind.answer);
    EXPECT_TRUE(steps.Done());
  }

  // The dialog's window lies on the screen with its middle at the
  // screen's middle (the halves rounded down).
  void ExpectCentred(Widget dialog) const {
    velo_test::ScreenRect rect = velo_test::WidgetRect(ShellOf(dialog));
    EXPECT_TRUE(velo_test::OnScreen(x_.display, rect))
        << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    EXPECT_NEAR(rect.x + rect.width / 2, ScreenWidth() / 2, 1) << rect.x << " " << rect.width;
    EXPECT_NEAR(rect.y + rect.height / 2, ScreenHeight() / 2, 1) << rect.y << " " << rect.height;
  }

  std::string prompt_, file_;
  std::vector<std::string> items_;
  std::vector<char *> item_pointers_;
  int shots_ = 0;
};

// Nothing of a tall prompt is dropped: it shows whole in a scrolled area,
// its last line (the question) in sight when the dialog opens, the rest
// a few clicks up the scroll bar, and the dialog with its buttons on the
// screen.
TEST_P(OnScreens, TallPromptScrollsAndOpensOnItsLastLine) {
  const std::string prompt = SixtyFilesPrompt();
  for (const Kind &kind : Kinds(prompt, {"one", "two"})) {
    Widget label = nullptr, clip = nullptr, bar = nullptr;
    auto first_line_shown = [&] {
      return velo_test::WidgetRect(label).y >= velo_test::WidgetRect(clip).y;
    };
    AskAndLook(
        kind,
        [&](Widget dialog) {
          Widget area = FindWidget(dialog, "promptArea");
          ASSERT_NE(area, nullptr);
          EXPECT_TRUE(XtIsManaged(area));
          label = FindWidget(area, "prompt");
          clip = XtParent(label);
          EXPECT_EQ(XmText(label, XmNlabelString), prompt);
          XtVaGetValues(area, XmNverticalScrollBar, &bar, nullptr);
          ASSERT_NE(bar, nullptr);
          EXPECT_TRUE(XtIsManaged(bar));
          EXPECT_GE(velo_test::WidgetRect(clip).width, velo_test::WidgetRect(label).width)
              << "lines cut in width";
          velo_test::ScreenRect shell = velo_test::WidgetRect(ShellOf(dialog));
          EXPECT_TRUE(velo_test::OnScreen(x_.display, shell))
              << shell.x << "," << shell.y << " " << shell.width << "x" << shell.height;
          velo_test::ScreenRect ok = velo_test::WidgetRect(kind.ok(dialog));
          EXPECT_TRUE(velo_test::OnScreen(x_.display, ok)) << ok.y << " " << ok.height;
          // The last line, its height from the label's fonts, lies inside
          // the part of the area that shows.
          XmRenderTable fonts = nullptr;
          XtVaGetValues(label, XmNrenderTable, &fonts, nullptr);
          XmString last = XmStringCreateLocalized(const_cast<char *>("Delete all 60 files"));
          int line = XmStringHeight(fonts, last);
          XmStringFree(last);
          Dimension margin = 0;
          XtVaGetValues(label, XmNmarginHeight, &margin, nullptr);
          velo_test::ScreenRect text = velo_test::WidgetRect(label);
          velo_test::ScreenRect shown = velo_test::WidgetRect(clip);
          EXPECT_TRUE(velo_test::OnScreen(x_.display, shown));
          int last_bottom = text.y + text.height - margin;
          EXPECT_LE(last_bottom, shown.y + shown.height);
          EXPECT_GE(last_bottom - line, shown.y);
          EXPECT_GE(shown.height, 3 * line);
          EXPECT_FALSE(first_line_shown());
        },
        {[&](Widget) {
          // Up a line at a time: a click on the bar's upper arrow.
          if (first_line_shown()) return true;
          int width = velo_test::WidgetRect(bar).width;
          velo_test::ClickAt(x_.display, XtWindow(bar), width / 2, width / 2);
          return false;
        }});
  }
  // The list and file dialogs are reused: a short question after the tall
  // one shows in the dialog's own label again.
  const unsigned char labels[] = {XmDIALOG_LIST_LABEL, XmDIALOG_SELECTION_LABEL};
  for (const Kind &kind : Kinds("Short?", {"one"})) {
    bool list = std::string(kind.name) == "list";
    if (!list && std::string(kind.name) != "file") continue;
    AskAndLook(kind, [&](Widget box) {
      Widget area = FindWidget(box, "promptArea");
      ASSERT_NE(area, nullptr);
      EXPECT_FALSE(XtIsManaged(area));
      Widget label = XmSelectionBoxGetChild(box, labels[list ? 0 : 1]);
      EXPECT_TRUE(XtIsManaged(label));
      EXPECT_EQ(XmText(label, XmNlabelString), "Short?");
    });
  }
}

// A long list shows as many rows as about half the screen holds; a short
// one as many as it has. Either way the dialog stays whole on the screen.
TEST_P(OnScreens, ListShowsRowsForHalfTheScreen) {
  std::vector<std::string> many;
  for (int i = 1; i <= 200; ++i) many.push_back("branch-" + std::to_string(i));
  for (const auto &items : {many, std::vector<std::string>{"a", "b", "c"}}) {
    Kind list = Kinds("Which branch?", items)[4];
    ASSERT_STREQ(list.name, "list");
    AskAndLook(list, [&](Widget box) {
      Widget list_widget = XmSelectionBoxGetChild(box, XmDIALOG_LIST);
      int visible = 0;
      XtVaGetValues(list_widget, XmNvisibleItemCount, &visible, nullptr);
      velo_test::ScreenRect rows = velo_test::WidgetRect(list_widget);
      if (items.size() == 3) {
        EXPECT_EQ(visible, 3);
      } else {
        EXPECT_GT(visible, 10);
        EXPECT_GE(rows.height, ScreenHeight() * 2 / 5) << visible << " rows";
        EXPECT_LE(rows.height, ScreenHeight() / 2 + 10) << visible << " rows";
      }
      // Each row shown whole: the last one ends inside the list.
      Position x, y;
      Dimension width, height;
      ASSERT_TRUE(XmListPosToBounds(list_widget, visible, &x, &y, &width, &height));
      EXPECT_LE(y + height, rows.height);
      ExpectCentred(box);
      EXPECT_TRUE(velo_test::OnScreen(x_.display,
                                      velo_test::WidgetRect(list.ok(box))));
    });
  }
}

// A dialog widened for a long item, path or prompt stays centred on the
// screen, and so does the reused dialog that is narrow again.
TEST_P(OnScreens, WideDialogsStayCentred) {
  const std::string wide_prompt = LongPrompt() + " " + LongPrompt();
  const std::string long_path = "/tmp/" + std::string(200, 'p') + ".txt";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "wide" : "narrow again");
    std::vector<std::string> items = {"short"};
    if (round == 0) items.push_back(std::string(300, 'w'));
    for (const Kind &kind : Kinds(round == 0 ? wide_prompt : "Sure?", items,
                                  round == 0 ? long_path : "/tmp/a.txt"))
      AskAndLook(kind, [&](Widget dialog) { ExpectCentred(dialog); });
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, OnScreens,
                         ::testing::Values(std::string("640x480x24"), std::string("1024x768x24")),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                           return info.param.substr(0, info.param.rfind('x'));
                         });

}  // namespace
