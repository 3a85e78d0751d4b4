// The dialogs on screens of their size (prompt_dialogs_fixture.h): on a
// small screen every dialog and its buttons stay on it and lists and file
// dialogs are as wide as they need up to two thirds of it; on screens of
// two sizes a tall prompt scrolls and opens on its last line, a list shows
// rows for half the screen, and wide dialogs stay centred.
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
}  // namespace prompt_dialogs_test
