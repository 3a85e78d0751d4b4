// The list dialog driven as a person does (prompt_dialogs_fixture.h):
// preselection, choices and answers, and a width that follows the prompt
// and falls back without the symbol font.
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

// Asks questions through procs().list() and answers them from scripted steps. For each question a
// Steps object is filled and started before the call, because list() returns only once the dialog
// is answered and the steps run during that wait. A question yields a return code and, through a
// pointer, an array of item positions counted from 1. One test follows selection and answers over
// several questions, the other records the dialog's width for three prompts in turn.
TEST_F(PromptDialogs, ListPreselectionChoicesAndAnswers) {
  char one[] = "one", two[] = "two\nlines", three[] = "three";
  // The table carries no count, so the null pointer ends it.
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
        // Kept beyond this step: the second question compares its own list widget with this one.
        list = XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_LIST);
        unsigned char policy = 0;
        XtVaGetValues(list, XmNselectionPolicy, &policy, nullptr);
        EXPECT_EQ(policy, XmMULTIPLE_SELECT);
        EXPECT_EQ(Selected(list), (std::vector<int>{1, 3}));
        XmStringTable shown = nullptr;
        int count = 0;
        // XmNitems gives the widget's own table, not a copy, so neither the table nor its strings
        // may be freed here.
        XtVaGetValues(list, XmNitems, &shown, XmNitemCount, &count, nullptr);
        EXPECT_EQ(count, 3);
        // Index 1 is the item at position 2, as the C array counts from 0 and Motif positions from
        // 1.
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
  // The caller's string still has its line break, so list() has not edited the table it was given.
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
        // The first question was answered with items 1 and 3 selected in this same widget. An
        // empty selection therefore shows that they were cleared as well as that position 4 of 3
        // items was passed over.
        EXPECT_TRUE(Selected(list).empty());
        // The click takes effect only when the toolkit handles its events, so the next step polls
        // for the selection instead of checking it here.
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
  // A non-null marker that is never dereferenced: the null seen afterwards must have been written
  // by list().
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
    // Items 1 and 3 were selected when the dialog was aborted, yet they must not come back as an
    // answer.
    EXPECT_EQ(procs().list("Pick:", items, preselect, 1, &answer, x_.top), IMSG_PROMPT_ABORT);
    EXPECT_EQ(answer, nullptr);
  }
}

// The variable has to be a Dimension, because XtVaGetValues writes a value of the resource's own
// size through the pointer.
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
  // The last prompt repeats the first, so equal widths show that the reused dialog shrinks after
  // the wide one and that the missing font does not change the result.
  const char *prompts[3] = {"Hi", long_prompt.c_str(), "Hi"};
  for (int i = 0; i < 3; ++i) {
    if (i == 2) {
      // A font path without the symbol font: measured without it, no crash.
      char misc[] = "/usr/share/fonts/X11/misc";
      char *path[] = {misc};
      // This replaces the font path of the whole server, so it belongs in the last round, after
      // the other widths are taken.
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
    // The array belongs to the caller; freeing is harmless if it is null.
    free(answer);
  }
  EXPECT_EQ(widths[0], 200);
  EXPECT_GT(widths[1], 300);
  EXPECT_EQ(widths[2], 200);
}

}  // namespace
}  // namespace prompt_dialogs_test
