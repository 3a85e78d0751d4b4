// Drives the Motif prompt dialogs as a person does (XTest clicks and keys on
// a private Xvfb) and checks the answers, the buttons, the fields and the
// window-manager hints. Guards against dialogs that answer wrongly, wait for
// ever after a window-manager close, or leak the typed password.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <Xm/FileSB.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/ScrolledW.h>
#include <Xm/SelectioB.h>
#include <Xm/Text.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "au_xmstring.h"
#include "motif_prompt.h"
#include "stg.h"
#include "support/msgtable_rows.h"
#include "support/screenshot.h"
#include "support/xdrive.h"
#include "support/xtapp.h"

namespace {

using velo_test::ClickWidget;
using velo_test::FindWidget;
using velo_test::Steps;

class PromptDialogs : public ::testing::Test {
 protected:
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
      {"yes_no_5_8_yes", true, 2, 5, 8, true, false, true, XmDIALOG_CANCEL_BUTTON,
       XmDIALOG_MESSAGE, "Yes", XmDIALOG_OK_BUTTON, 4},
      {"yes_no_5_8_abort", true, 4, 5, 8, true, false, true, XmDIALOG_CANCEL_BUTTON,
       XmDIALOG_WARNING, "Yes", XmDIALOG_HELP_BUTTON, 1},
      {"yes_no_13_1_no", true, 6, 13, 1, true, true, true, XmDIALOG_HELP_BUTTON, XmDIALOG_ERROR,
       "Yes", XmDIALOG_CANCEL_BUTTON, 8},
      {"proceed_3_1", false, 0, 3, 1, true, false, true, XmDIALOG_HELP_BUTTON,
       XmDIALOG_INFORMATION, "Proceed", XmDIALOG_OK_BUTTON, 2},
      {"proceed_3_0", false, 2, 3, 0, true, false, true, XmDIALOG_OK_BUTTON, XmDIALOG_MESSAGE,
       "Proceed", XmDIALOG_HELP_BUTTON, 1},
      {"yes_no_mask_0", true, 2, 0, 0, false, false, false, XmDIALOG_OK_BUTTON, XmDIALOG_MESSAGE,
       nullptr, 0, 1},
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

// Escape answers with a button the dialog shows: No, else Abort; with
// neither it is ignored and the dialog waits for a shown button or the
// window manager's close.
TEST_F(PromptDialogs, EscapeAnswersOnlyWithAShownButton) {
  constexpr int kWaits = 0;
  const struct {
    bool yes_no;
    int mask;
    int escape;                 // the answer Escape gives, or kWaits
    unsigned char then_press;   // after a wait: the button that answers, 0: close
    int answer;
  } cases[] = {
      {true, 13, 8, 0, 8},  {true, 12, 8, 0, 8},  {true, 9, 8, 0, 8},  {true, 8, 8, 0, 8},
      {true, 5, 1, 0, 1},   {true, 1, 1, 0, 1},   {true, 4, kWaits, XmDIALOG_OK_BUTTON, 4},
      {true, 0, kWaits, 0, 1},
      {false, 3, 1, 0, 1},  {false, 1, 1, 0, 1},  {false, 2, kWaits, XmDIALOG_OK_BUTTON, 2},
      {false, 0, kWaits, 0, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.yes_no ? "yes_no" : "proceed") + " mask " +
                 std::to_string(c.mask));
    Steps steps(x_.app);
    steps.Then([&] { return Shown("simpleDialog"); }, "dialog shown")
        .Then([&] {
          velo_test::FocusWindow(x_.display, XtWindow(ShellOf(Find("simpleDialog"))));
          velo_test::PressKey(x_.display, "Escape");
          return true;
        }, "Escape");
    if (c.escape == kWaits) {
      auto since = std::make_shared<int>(0);
      steps.Then([&, since] { return ++*since > 15; }, "a while after Escape")
          .Then([&] {
            EXPECT_TRUE(Shown("simpleDialog")) << "still waiting after Escape";
            Widget box = Find("simpleDialog");
            if (c.then_press != 0)
              return ClickWidget(XmMessageBoxGetChild(box, c.then_press));
            velo_test::SendDeleteWindow(x_.display, XtWindow(ShellOf(box)));
            return true;
          }, "answer otherwise");
    }
    steps.Start();
    int answer = c.yes_no ? procs().yes_no(2, "Sure?", c.mask, 0, x_.top)
                          : procs().proceed(2, "Sure?", c.mask, 0, x_.top);
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(answer, c.escape != kWaits ? c.escape : c.answer);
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
  EXPECT_EQ(procs().yes_no(2, "Q", 13, 4, x_.top), 8);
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
    EXPECT_EQ(procs().text("Your text:", c.def, c.multi_line, &answer, x_.top), 2);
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
  EXPECT_EQ(procs().text("Name?", nullptr, 0, &answer, x_.top), 2);
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, "hello World");
  stg_free(answer);

  Steps aborted(x_.app);
  aborted.Then([&] { return Shown("textDialog"); })
      .Then([&] { return ClickWidget(Find("textForm.abort")); });
  aborted.Start();
  answer = reinterpret_cast<char *>(1);
  EXPECT_EQ(procs().text("Name?", "dflt", 0, &answer, x_.top), 1);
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
  EXPECT_EQ(procs().text("Name?", nullptr, 1, &answer, x_.top), 1);
  EXPECT_EQ(answer, nullptr);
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
  EXPECT_EQ(procs().text("Password:", "secret-default", 1, &answer, x_.top), 2);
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
  EXPECT_EQ(procs().text("Again:", "shown?", 0, &answer, x_.top), 2);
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
  EXPECT_EQ(procs().list("Pick\nsome:", items, preselect, 1, &answer, x_.top), 2);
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
        EXPECT_EQ(policy, XmSINGLE_SELECT);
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
  EXPECT_EQ(procs().list("Pick one:", items, past, 0, &answer, x_.top), 2);
  EXPECT_EQ(Answer(answer), (std::vector<int>{2}));

  // OK with nothing chosen: accepted, no positions.
  Steps none(x_.app);
  none.Then([&] { return Shown("listBox"); })
      .Then([&] {
        return ClickWidget(XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_OK_BUTTON));
      });
  none.Start();
  answer = reinterpret_cast<int *>(1);
  EXPECT_EQ(procs().list("Pick:", items, nullptr, 1, &answer, x_.top), 2);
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
    EXPECT_EQ(procs().list("Pick:", items, preselect, 1, &answer, x_.top), 1);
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
    EXPECT_EQ(procs().list(prompts[i], items, nullptr, 0, &answer, x_.top), 2);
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
  EXPECT_EQ(procs().file("Another:", nullptr, "/tmp", "*.txt", &answer, x_.top), 2);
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
    EXPECT_EQ(procs().file("Which?", nullptr, "", nullptr, &answer, x_.top), 1);
    EXPECT_EQ(answer, nullptr);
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

}  // namespace
