// Drives the Motif prompt dialogs as a person does (XTest clicks and keys on
// a private Xvfb; prompt_dialogs_fixture.h): proceed and yes_no, their
// buttons, defaults and answers, Escape only where a button shows it, the
// wake marker, and the exported table of prompt procedures. Guards against
// dialogs that answer wrongly or wait for ever after a window-manager close.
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

// Runs prompts from tables of cases, each holding a question, the way it is answered and the
// expected result. Steps are started before the prompt procedure is called, since that call
// returns only when the dialog has been answered. Checks on live widgets therefore sit inside
// steps, while return codes and handed-back pointers are checked after the call. The Escape test
// gathers rows for the different dialogs into one list and runs them in order, which matters
// because one row changes state for the whole process. Two smaller tests cover a stray event
// during the wait and the exported tables.
struct SimpleCase {
  const char *name;
  // Chooses the procedure to call: yes_no() when true, proceed() when false.
  bool yes_no;
  int type;
  // The answers offered, combined with OR. In yes_no, ABORT | YES manages the OK and Help buttons
  // and leaves Cancel, which stands for No, unmanaged.
  int mask;
  // The answer whose button becomes the default. It need not be in the mask: the first row asks
  // for No without offering it, and the default is still the Cancel button. With 0 the default is
  // OK.
  int def;
  bool ok_shown, cancel_shown, help_shown;
  unsigned char default_button;
  // Follows from type: IMSG_WARNING, for example, must give XmDIALOG_WARNING, and IMSG_PROMPT_BOX
  // the plain XmDIALOG_MESSAGE.
  unsigned char dialog_type;
  const char *ok_label;       // null: not checked
  unsigned char press;        // button to click, or 0 for a window-manager close
  int answer;
};

TEST_F(PromptDialogs, ProceedAndYesNoButtonsDefaultsAndAnswers) {
  // The last row offers no button, so only the window manager's close can end it, and that counts
  // as Abort.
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
    // Set inside a step and still held after the call, when the widget is gone; from then on it
    // may only be compared with null.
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
          // For these XmString resources the message box hands out copies, so each is freed below
          // along with the text converted from it.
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
          // Checked in every row, since the label is set even when the mask leaves the button
          // unmanaged.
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
          return true;
        }, "check")
        .Then([&] {
          // The result of the click is passed on, so the step counts as finished only if the click
          // could be made.
          if (c.press != 0) return ClickWidget(XmMessageBoxGetChild(seen_box, c.press));
          velo_test::SendDeleteWindow(x_.display, XtWindow(ShellOf(seen_box)));
          return true;
        }, "answer");
    steps.Start();
    int answer = c.yes_no
                     ? procs().yes_no(c.type, "Really\ngo on?", c.mask, c.def, x_.top)
                     : procs().proceed(c.type, "Really\ngo on?", c.mask, c.def, x_.top);
    // Without this a prompt that returned the right code too early, before the checks had run,
    // would pass unnoticed.
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(answer, c.answer);
    // Made for each prompt and gone afterwards.
    EXPECT_NE(seen_box, nullptr);
    EXPECT_EQ(Find("simpleDialog"), nullptr);
  }
}

// The vertical scroll bar of the dialog's tall prompt.
Widget PromptBar(Widget dialog, unsigned char) {
  // The unnamed second parameter gives this function the Child signature used by the Escape cases,
  // so it can take the place of XmMessageBoxGetChild in a row.
  Widget area = FindWidget(dialog, "promptArea"), bar = nullptr;
  EXPECT_NE(area, nullptr);
  // EXPECT_NE does not stop the function, so a missing area is skipped here and null is returned.
  if (area != nullptr) XtVaGetValues(area, XmNverticalScrollBar, &bar, nullptr);
  return bar;
}

// Escape answers with a button the dialog shows: No, else Abort; with
// neither it is ignored and the dialog waits for a shown button or the
// window manager's close. The list, text and file dialogs show Abort, so
// Escape aborts them wherever the keyboard focus is; no dialog goes away
// without an answer. A dialog that hung would end the process (Steps).
TEST_F(PromptDialogs, EscapeAnswersOnlyWithAShownButtonInEveryDialog) {
  // Works as a marker only while 0 is not the code of a real answer.
  constexpr int kWaits = 0;
  // Both pointers are shared by the ask functions below through reference captures; text receives
  // the answers of the text and the file dialogs.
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
    // With 0 the focus stays put even if child is set, because the simple rows need child only to
    // find the button to press.
    unsigned char focus = 0;      // the dialog first; null: where it starts
    unsigned char then_press = 0; // after a wait: the button that answers, 0: close
    int answer = 0;               // and the answer it gives
  };
  std::vector<Case> cases;
  // The last two columns are read only in rows with kWaits. Where both No and Abort are offered,
  // No wins: ABORT | NO expects IMSG_PROMPT_NO.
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
    // def and multi_line are parameters that are gone by the time the case runs, so they are
    // copied; text is captured by reference so that the loop can reset and inspect it.
    return [&, def, multi_line] { return procs().text("Name?", def, multi_line, &text, x_.top); };
  };
  auto ask_list = [&](int choices) {
    return [&, choices] { return procs().list("Pick:", items, preselect, choices, &chosen, x_.top); };
  };
  auto ask_file = [&] { return procs().file("File:", "/tmp/x", "/tmp", nullptr, &text, x_.top); };
  // Both functions fit the Child type, which lets a row name a part of its dialog by a Motif
  // constant.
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
  // The 1 only has to differ from 0, so that the focus is moved at all; PromptBar ignores its
  // value.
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
                     // The flag is set when the row is run, not while the table is being filled;
                     // otherwise the earlier text rows would already run with it.
                     set_password_flag();
                     return procs().text("Password:", nullptr, 0, &text, x_.top);
                   }, IMSG_PROMPT_ABORT});

  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Steps steps(x_.app);
    steps.Then([&] { return Shown(c.dialog); }, "dialog shown")
        .Then([&] {
          Widget dialog = Find(c.dialog);
          // Synthesised keys go to the window with the X input focus, so the shell must have it
          // first. XmProcessTraversal then only chooses the widget inside that shell.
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
    // Added only where Escape must not answer. In the other rows the call returns after Escape,
    // and a step left over would make Done() fail.
    if (c.escape == kWaits) {
      steps.Then([&] {
            EXPECT_TRUE(Shown(c.dialog)) << "still waiting after Escape";
            Widget box = Find(c.dialog);
            // Here child finds the button to click, not the one to focus.
            if (c.then_press != 0) return ClickWidget(c.child(box, c.then_press));
            velo_test::SendDeleteWindow(x_.display, XtWindow(ShellOf(box)));
            return true;
          }, "answer otherwise");
    }
    steps.Start();
    // Reset for each row, since a null left by the previous one would satisfy the checks below
    // without the prompt having written anything.
    text = reinterpret_cast<char *>(1);
    chosen = reinterpret_cast<int *>(1);
    int answer = c.ask();
    EXPECT_TRUE(steps.Done());
    // When Escape answers, its own code is expected; when the dialog waits, the code of the button
    // or close that followed.
    EXPECT_EQ(answer, c.escape != kWaits ? c.escape : c.answer);
    // The simple dialogs hand back nothing but a code. Each list, text and file row ends in an
    // abort, so its pointer must have changed from the marker to null.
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
        // The event names no display and no window, so it belongs to no widget, and the waiting
        // loop has to discard it instead of passing it on.
        XEvent marker = {};
        marker.xclient.type = ClientMessage;
        marker.xclient.display = nullptr;
        marker.xclient.message_type = 0xdeadbeef;
        marker.xclient.format = 32;
        // Puts the event at the head of the client's own queue with its fields as set, without a
        // trip to the server, so it is the next one the loop meets.
        XPutBackEvent(x_.display, &marker);
        return true;
      })
      .Then([&] { return Shown("simpleDialog"); }, "still waiting after the marker")
      .Then([&] {
        return ClickWidget(XmMessageBoxGetChild(Find("simpleDialog"), XmDIALOG_CANCEL_BUTTON));
      });
  steps.Start();
  // The default is Yes but the click is on No, so the expected answer can come only from that
  // button, not from the marker ending the wait with a default.
  EXPECT_EQ(procs().yes_no(IMSG_PROMPT_BOX, "Q", kAbortYesOrNo, IMSG_PROMPT_YES, x_.top),
            IMSG_PROMPT_NO);
}

TEST_F(PromptDialogs, TableEndsWithNullEntryAndLabelsComeFromTheMessageTable) {
  EXPECT_EQ(imsg_xm_prompt_procs->end, nullptr);
  const MessageTableRecord &table = _motif_motif_msg_table;
  EXPECT_STREQ(table.catalogue, "motif_lib");
  EXPECT_EQ(table.set, 2);
  // The expected rows are built by including the message definitions with MSG defined as a row
  // maker. They follow changes to that file, while the catalogue name and set number above are
  // fixed and must be kept in step by hand.
  const velo_test::MsgRow rows[] = {
#define MSG VELO_TEST_MSG_ROW
#include "motif_msg.def"
#undef MSG
  };
  velo_test::ExpectRows(table, rows);
}

}  // namespace
}  // namespace prompt_dialogs_test
