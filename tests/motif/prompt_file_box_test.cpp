// The file dialog (prompt_file_box.cpp) driven as a person does
// (prompt_dialogs_fixture.h): directory, pattern, default and reuse, its
// directory read once a show and once a change, odd names answered after
// the directory changes, and buttons on one row beside an empty list.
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

  // An empty directory is the working directory too, and "." (not the
  // directory the box showed last); Abort and the window manager's close
  // answer 1 without a name.
  const struct {
    const char *directory;
    bool close;
  } rows[] = {{".", false}, {"", false}, {"", true}};
  for (const auto &row : rows) {
    SCOPED_TRACE(std::string("\"") + row.directory + "\"");
    const bool close = row.close;
    Steps aborted(x_.app);
    aborted.Then([&] { return Shown("fileBox"); })
        .Then([&] {
          Widget box = Find("fileBox");
          EXPECT_EQ(XmText(box, XmNdirectory), std::string(cwd) + "/");
          if (close) {
            velo_test::SendDeleteWindow(x_.display, XtWindow(ShellOf(box)));
            return true;
          }
          return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_HELP_BUTTON));
        });
    aborted.Start();
    answer = reinterpret_cast<char *>(1);
    EXPECT_EQ(procs().file("Which?", nullptr, row.directory, nullptr, &answer, x_.top),
              IMSG_PROMPT_ABORT);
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

// Types `filter` into the box's filter field and presses Filter.
bool ApplyFilter(Widget box, const std::string &filter) {
  XmTextFieldSetString(XmFileSelectionBoxGetChild(box, XmDIALOG_FILTER_TEXT),
                       const_cast<char *>(filter.c_str()));
  return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_APPLY_BUTTON));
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
        return ApplyFilter(box, sub + "/*");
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

// A directory entered from the list, its names with a newline and a byte of
// no character: read once as it is entered, and a name chosen there after
// the change answered byte for byte; many names that start alike, listed
// as a filter narrows to some and widens to all.
TEST_F(PromptDialogs, FileDialogAnswersOddNamesAfterTheDirectoryChanges) {
  velo_test::ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok());
  velo_test::TempDir dir;
  const std::string sub = dir.file("d\xfe");
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  const std::string odd = "x\ny\xff";
  dir.write("d\xfe/" + odd, "");
  dir.write("d\xfe/plain", "");
  for (int i = 0; i < 5000; ++i) dir.write("same_start_" + std::to_string(100000 + i), "");
  DirectoryOpens opens({dir.path(), sub});
  ASSERT_TRUE(opens.ok());

  Steps steps(x_.app);
  Widget box = nullptr;
  steps.Then([&] { return Shown("fileBox"); })
      .Then([&] {
        box = Find("fileBox");
        EXPECT_EQ(opens[0], 1);
        return ApplyFilter(box, dir.path() + "/same_start_10499*");
      })
      .Then([&] { return ListedItems(box, XmDIALOG_LIST).size() == 10u; }, "filtered")
      .Then([&] {
        EXPECT_EQ(opens[0], 2);
        return ApplyFilter(box, dir.path() + "/*");
      })
      .Then([&] { return ListedItems(box, XmDIALOG_LIST).size() == 5000u; }, "all alike")
      .Then([&] {
        // The directory below entered: a double click on its row, once the
        // rows stand where the list will look for them.
        if (!velo_test::LaidOut(box)) return false;
        EXPECT_EQ(opens[0], 3);
        Widget dirs = XmFileSelectionBoxGetChild(box, XmDIALOG_DIR_LIST);
        std::vector<std::string> rows = ListedItems(box, XmDIALOG_DIR_LIST);
        auto row = std::find(rows.begin(), rows.end(), motif_prompt::ShownFileName(sub));
        if (row == rows.end()) {
          ADD_FAILURE() << "no row for the directory below";
          return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_HELP_BUTTON));
        }
        Position x = 0, y = 0;
        Dimension width = 0, height = 0;
        const int position = static_cast<int>(row - rows.begin()) + 1;
        EXPECT_TRUE(XmListPosToBounds(dirs, position, &x, &y, &width, &height));
        velo_test::ClickAt(x_.display, XtWindow(dirs), x + 5, y + height / 2, 1, 2);
        return true;
      })
      .Then([&] {
        return XmText(box, XmNdirectory) == motif_prompt::ShownFileName(sub) + "/";
      }, "the directory below entered")
      .Then([&] {
        EXPECT_EQ(opens[1], 1);
        std::vector<std::string> files = ListedItems(box, XmDIALOG_LIST);
        auto row =
            std::find(files.begin(), files.end(), motif_prompt::ShownFileName(sub + "/" + odd));
        EXPECT_NE(row, files.end());
        if (row != files.end())
          XmListSelectPos(XmFileSelectionBoxGetChild(box, XmDIALOG_LIST),
                          static_cast<int>(row - files.begin()) + 1, True);
        return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON));
      });
  steps.Start();
  char *answer = nullptr;
  EXPECT_EQ(procs().file("File?", nullptr, dir.path().c_str(), nullptr, &answer, x_.top),
            IMSG_PROMPT_ACCEPT);
  EXPECT_EQ(answer != nullptr ? std::string(answer) : "(none)", sub + "/" + odd);
  free(answer);
  EXPECT_EQ(opens[1], 1);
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

}  // namespace
}  // namespace prompt_dialogs_test
