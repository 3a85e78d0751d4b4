// A preferences save keeps every line it did not change
// (g_pref_fixture.h): a table of saves over what the file held, with
// other tools and another account at work, editors' renames, links, sizes
// and locks; each row checked for the file it leaves and nothing beside.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <grp.h>
#include <sys/file.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <dirent.h>

#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "g_pref_fixture.h"
#include "gutl.h"
#include "gutl_test_support.h"
#include "support/child_process.h"
#include "support/file_access.h"
#include "support/file_modes.h"
#include "support/imsg_capture.h"
#include "support/scoped_env.h"
#include "support/second_account.h"
#include "support/skip.h"
#include "support/syscall_fault.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "sim_test.h"

namespace gutl_pref_test {

// One tool's save: the item set and the file written, the write's answer
// printed.
void save(const char *class_name, const char *item_name, int value) {
  gutl_pref_set(class_name, item_name, value);
  printf("%d ", gutl_pref_write());
}

// Another tool (another process) saving one item with nothing read before.
void other_tool_saves(const char *class_name, const char *item_name, int value) {
  velo_test::ChildResult r = velo_test::run_in_child([=] {
    gutl_pref_set(class_name, item_name, value);
    _exit(gutl_pref_write());
  });
  if (r.exit_code != 0) _exit(93);
}

// Another program (an editor, a script) appending to the file.
void append(const std::string &path, const std::string &text) {
  FILE *f = fopen(path.c_str(), "a");
  if (f == nullptr) _exit(94);
  fputs(text.c_str(), f);
  fclose(f);
}

// A file's inode and link count, or {0, 0} when it is not there.
std::pair<ino_t, nlink_t> node(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return {0, 0};
  return {st.st_ino, st.st_nlink};
}

// The case table of a save: what the home holds before (planted in this
// process, which skips the row where the machine cannot set it up), what
// the tool does (in a child, whose answers are printed), and what the file
// holds after, byte for byte. Where the user keeps the file elsewhere (a
// link, a second hard link, a read-only home, another owner's file), it
// must be written where it is and stay what it was.
struct SaveRow {
  const char *name;
  std::function<void(const velo_test::TempDir &home)> plant;
  std::function<void(const std::string &file)> tool;
  std::string out;   // the tool's answers
  bool refused;      // a save answered 1, with message 29
  std::string file;  // ~/.xtarsel after, read through any link
  std::function<void(const velo_test::TempDir &home)> check;  // more; may be null
};

void PrintTo(const SaveRow &row, std::ostream *os) { *os << row.name; }

const std::string kLong = std::string(1092, 'C') + ".item: 3\n";  // 1,100 characters with its end

// The file-size limit below every size written; its signal ignored, so that
// a write past it fails instead of ending the tool.
void limit_file_size() {
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = {45, 45};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// Drops the file-access overrides of a tool run as root, so that a
// read-only directory binds it as it binds a user.
void as_a_user() {
  if (!velo_test::honour_file_modes(true)) _exit(95);
}

// The second account; false, with the row skipped, where there is none.
bool second_account_or_skip(velo_test::Account *other) {
  std::string why;
  if (velo_test::second_account(other, &why)) return true;
  [&why] { VELO_SKIP(second_account) << why; }();
  return false;
}

// Makes the home a directory anybody may add names to (as HOME=/tmp is),
// and has the second account run script there ($0 the home); false, with
// the row skipped, where there is no second account.
bool other_account_plants(const velo_test::TempDir &home, const std::string &script) {
  velo_test::Account other;
  if (!second_account_or_skip(&other)) return false;
  chmod(home.path().c_str(), 01777);
  mkdir(home.file("dotfiles").c_str(), 0755);
  velo_test::RunResult planted = velo_test::run_as(other, "cd \"$0\" && " + script, {home.path()});
  EXPECT_EQ(planted.status, 0) << planted.err;
  return true;
}

// Makes the home the second account's, with its link .xtarsel to `to`
// (from the home), so that root's tool saves there for that account (as
// with sudo -E); `sys` a folder of root's beside. False, with the row
// skipped, where there is no second account.
bool owners_link(const velo_test::TempDir &home, const std::string &to) {
  velo_test::Account other;
  if (!second_account_or_skip(&other)) return false;
  mkdir(home.file("sys").c_str(), 0755);
  mkdir(home.file("dotfiles").c_str(), 0755);
  EXPECT_EQ(chown(home.file("dotfiles").c_str(), other.uid, other.gid), 0);
  EXPECT_EQ(symlink(to.c_str(), home.file(".xtarsel").c_str()), 0);
  EXPECT_EQ(lchown(home.file(".xtarsel").c_str(), other.uid, other.gid), 0);
  EXPECT_EQ(chown(home.path().c_str(), other.uid, other.gid), 0);
  return true;
}

// An editor replacing the file by a rename: its line added.
void editor_renames(const std::string &file) {
  FILE *f = fopen((file + "~").c_str(), "w");
  if (f == nullptr) _exit(94);
  fputs("A.x: 1\nEditor.font: 12\n", f);
  fclose(f);
  if (rename((file + "~").c_str(), file.c_str()) != 0) _exit(94);
}

// Another program appending a line at the moment the save first writes.
void appended_at_the_write(const std::string &file) {
  g_at_write = [file] { append(file, "Editor.font: 12\n"); };
}

// A file whose save of "A.x: 5" (a new line of 7 bytes) writes `size`
// bytes: comment lines, then the line it adds.
std::string file_saved_at(size_t size) {
  std::string text(size - 7, '#');
  for (size_t at = 99; at < text.size(); at += 100) text[at] = '\n';
  text.back() = '\n';
  return text;
}

// The file of a 16 MiB row untouched, without printing 16 MiB when not.
void expect_sized_file_kept(const velo_test::TempDir &home, size_t size) {
  EXPECT_TRUE(velo_test::TempDir::read(home.file(".xtarsel")) == file_saved_at(size));
}

// The second account, for the rows where it holds a lock.
velo_test::Account g_other;

void have_other_account(const velo_test::TempDir &home) {
  std::string why;
  if (!velo_test::second_account(&g_other, &why)) VELO_SKIP(second_account) << why;
  chmod(home.path().c_str(), 0755);
  chmod(home.file(".xtarsel").c_str(), 0644);
}

// Runs body while the second account holds kind (LOCK_SH or LOCK_EX) on
// the file, taken before body starts and let go after it.
void while_other_account_locks(const std::string &file, int kind,
                               const std::function<void()> &body) {
  int ready[2], done[2];
  if (pipe(ready) != 0 || pipe(done) != 0) _exit(97);
  pid_t holder = fork();
  if (holder == 0) {
    close(ready[0]);
    close(done[1]);
    if (setgroups(0, nullptr) != 0 || setresgid(g_other.gid, g_other.gid, g_other.gid) != 0 ||
        setresuid(g_other.uid, g_other.uid, g_other.uid) != 0)
      _exit(1);
    int fd = open(file.c_str(), O_RDONLY);
    if (fd < 0 || flock(fd, kind) != 0) _exit(2);
    char c = 'h';
    if (write(ready[1], &c, 1) != 1) _exit(3);
    while (read(done[0], &c, 1) > 0) {
    }
    _exit(0);
  }
  close(ready[1]);
  close(done[0]);
  char c;
  if (read(ready[0], &c, 1) != 1) _exit(98);
  body();
  close(done[1]);
  waitpid(holder, nullptr, 0);
}

// Many tools at once, each saving an item of its own again and again: all
// their answers 0.
void tools_save_at_once(int tools, int saves) {
  std::vector<pid_t> pids;
  for (int t = 0; t < tools; ++t) {
    pid_t pid = fork();
    if (pid == 0) {
      std::string cls = "P" + std::to_string(t);
      for (int i = 1; i <= saves; ++i) {
        gutl_pref_set(cls.c_str(), "n", i);
        if (gutl_pref_write() != 0) _exit(1);
      }
      _exit(0);
    }
    pids.push_back(pid);
  }
  int failed = 0;
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    failed += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  printf("%d", failed);
}

constexpr size_t kMaxFile = size_t(16) << 20;

const std::string kNoRoom = "A.x: 1" + std::string(1015, '#') + "\n";  // 1,021 and its end
const std::string kFullLine = std::string(1017, 'C') + ".i: 3";  // 1,022 characters

// A row where the second account holds `kind` on the file while the user
// reads an item and saves it.
SaveRow OtherAccountLockRow(const char *name, int kind) {
  return {name,
          [](const velo_test::TempDir &home) {
            home.write(".xtarsel", "A.x: 1\n");
            have_other_account(home);
          },
          [kind](const std::string &file) {
            while_other_account_locks(file, kind, [] {
              printf("%d ", gutl_pref_get("A", "x"));
              save("A", "x", 2);
            });
          },
          "1 0 ", false, "A.x: 2\n", nullptr};
}

const SaveRow kSaveRows[] = {
    {"AnotherProcessAddedALine",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\n"); },
     [](const std::string &file) {
       printf("%d ", gutl_pref_get("A", "x"));
       append(file, "Editor.font: 12\n");
       save("A", "x", 2);
       printf("%d %d", gutl_pref_get("A", "x"), gutl_pref_get("Editor", "font"));
     },
     "1 0 2 12", false, "A.x: 2\nEditor.font: 12\n", nullptr},
    {"NoFileAtTheFirstQuery", nullptr,
     [](const std::string &file) {
       printf("%d ", gutl_pref_get("A", "x"));
       append(file, "A.x: 4\nB.y: 5\nB.z: 6\n");
       save("B", "y", 7);
       printf("%d %d", gutl_pref_get("A", "x"), gutl_pref_get("B", "y"));
     },
     "-1 0 4 7", false, "A.x: 4\nB.y: 7\nB.z: 6\n", nullptr},
    {"CommentsBlankAndMistypedLines",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "# my settings\nA.x: 1\n\nTool.height 30\n  B.y :On  # was Off\n");
     },
     [](const std::string &) {
       printf("%d ", gutl_pref_get("B", "y "));
       save("A", "x", 0);
       save("C", "new", 5);
     },
     "1 0 0 ", false, "# my settings\nA.x: Off\n\nTool.height 30\n  B.y :On  # was Off\nC.new: 5\n",
     nullptr},
    {"ALongLine",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\n" + kLong + "B.y: 2\n"); },
     [](const std::string &) {
       printf("%d ", gutl_pref_get("A", "x"));
       save("A", "x", 9);
       save("B", "y", 8);
     },
     "1 0 0 ", false, "A.x: 9\n" + kLong + "B.y: 8\n", nullptr},
    {"NoNewlineAtTheEnd",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\nA.y: 2"); },
     [](const std::string &) {
       save("A", "z", 3);
       save("B", "w", 4);
     },
     "0 0 ", false, "A.x: 1\nA.y: 2\nA.z: 3\nB.w: 4\n", nullptr},
    {"CrlfLines",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\r\nB.y: 2\r\n"); },
     [](const std::string &) {
       save("A", "x", 5);
       save("A", "z", 6);
       save("C", "w", 8);
     },
     "0 0 0 ", false, "A.x: 5\r\nA.z: 6\r\nB.y: 2\r\nC.w: 8\r\n", nullptr},
    {"SetBeforeTheFirstQuery",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\nB.y: 2\n"); },
     [](const std::string &) {
       printf("%d ", gutl_pref_set("A", "x", 9));
       printf("%d ", gutl_pref_get("A", "x"));  // pending, as over a file read first
       printf("%d ", gutl_pref_write());
       printf("%d", gutl_pref_get("A", "x"));
     },
     "1 1 0 9", false, "A.x: 9\nB.y: 2\n", nullptr},
    {"TwoToolsOneAfterTheOther",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\nB.y: 2\n"); },
     [](const std::string &) {
       printf("%d ", gutl_pref_get("B", "y"));
       other_tool_saves("B", "y", 5);
       other_tool_saves("N", "n", 6);
       save("A", "x", 3);
       printf("%d %d", gutl_pref_get("B", "y"), gutl_pref_get("N", "n"));
     },
     "2 0 5 6", false, "A.x: 3\nB.y: 5\nN.n: 6\n", nullptr},
    {"TwoToolsAtTheSameTime",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "# keep\n"); },
     [](const std::string &) {
       // Each tool saves its own item again and again while the other does.
       pid_t tools[2];
       for (int t = 0; t < 2; ++t) {
         tools[t] = fork();
         if (tools[t] == 0) {
           const char *cls = t == 0 ? "P" : "Q";
           for (int i = 2; i <= 100; ++i) {
             gutl_pref_set(cls, "n", i);
             if (gutl_pref_write() != 0) _exit(1);
           }
           _exit(0);
         }
       }
       int failed = 0;
       for (pid_t tool : tools) {
         int status = 0;
         waitpid(tool, &status, 0);
         failed += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
       }
       printf("%d", failed);
     },
     "0", false, "", [](const velo_test::TempDir &home) {
       std::string text = velo_test::TempDir::read(home.file(".xtarsel"));
       EXPECT_TRUE(text == "# keep\nP.n: 100\nQ.n: 100\n" || text == "# keep\nQ.n: 100\nP.n: 100\n")
           << text;
     }},
    // Another program (one that takes no lock: an editor, a shell's >>)
    // appending while the save writes: the save starts again over what the
    // file holds, or, written in place at that very moment, leaves one
    // whole text, never the new text with a piece of the old file's tail.
    {"AnotherProgramAppendsDuringTheSave",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\n"); },
     [](const std::string &file) {
       appended_at_the_write(file);
       save("B", "y", 2);
     },
     "0 ", false, "A.x: 1\nEditor.font: 12\nB.y: 2\n", nullptr},
    {"AnotherProgramAppendsDuringAnInPlaceSave",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 1\n");
       link(home.file(".xtarsel").c_str(), home.file("other").c_str());
     },
     [](const std::string &file) {
       appended_at_the_write(file);
       save("B", "y", 2);
     },
     "0 ", false, "", [](const velo_test::TempDir &home) {
       std::string text = velo_test::TempDir::read(home.file(".xtarsel"));
       EXPECT_TRUE(text == "A.x: 1\nB.y: 2\n" || text == "A.x: 1\nEditor.font: 12\nB.y: 2\n")
           << text;
     }},
    {"ReadOnlyHome",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 1\nB.y: 2\n");
       chmod(home.path().c_str(), 0555);
     },
     [](const std::string &) {
       as_a_user();
       save("B", "y", 7);
     },
     "0 ", false, "A.x: 1\nB.y: 7\n", nullptr},
    {"LinkIntoAReadOnlyFolder",
     [](const velo_test::TempDir &home) {
       mkdir(home.file("dotfiles").c_str(), 0755);
       home.write("dotfiles/xtarsel", "A.x: 1\n");
       chmod(home.file("dotfiles").c_str(), 0555);
       symlink("dotfiles/xtarsel", home.file(".xtarsel").c_str());
     },
     [](const std::string &) {
       as_a_user();
       save("A", "x", 6);
     },
     "0 ", false, "A.x: 6\n", nullptr},
    {"LinkToAFileNotThereYet",
     [](const velo_test::TempDir &home) {
       mkdir(home.file("dotfiles").c_str(), 0755);
       symlink("dotfiles/xtarsel", home.file(".xtarsel").c_str());
     },
     [](const std::string &) {
       if (chdir("/") != 0) _exit(96);  // the link is read from its own folder
       save("A", "x", 6);
     },
     "0 ", false, "A.x: 6\n",
     [](const velo_test::TempDir &home) {
       struct stat st;
       ASSERT_EQ(lstat(home.file(".xtarsel").c_str(), &st), 0);
       EXPECT_TRUE(S_ISLNK(st.st_mode));
       ASSERT_EQ(stat(home.file("dotfiles/xtarsel").c_str(), &st), 0);
       EXPECT_EQ(st.st_mode & 07777, 0644u);
     }},
    {"SecondHardLink",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 1\nB.y: 2\n");
       mkdir(home.file("dotfiles").c_str(), 0755);
       link(home.file(".xtarsel").c_str(), home.file("dotfiles/xtarsel").c_str());
     },
     [](const std::string &) { save("A", "x", 5); }, "0 ", false, "A.x: 5\nB.y: 2\n",
     [](const velo_test::TempDir &home) {
       EXPECT_EQ(node(home.file(".xtarsel")), node(home.file("dotfiles/xtarsel")));
       EXPECT_EQ(node(home.file(".xtarsel")).second, 2u);
     }},
    // Another owner's file (one a rename would make this user's): written in
    // place, its owner kept.
    {"AnotherOwnersFile",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 1\n");
       if (chown(home.file(".xtarsel").c_str(), 65534, gid_t(-1)) != 0)
         VELO_SKIP(root) << "to give a file to another user";
     },
     [](const std::string &) { save("A", "x", 2); }, "0 ", false, "A.x: 2\n",
     [](const velo_test::TempDir &home) {
       struct stat st;
       ASSERT_EQ(stat(home.file(".xtarsel").c_str(), &st), 0);
       EXPECT_EQ(st.st_uid, 65534u);
     }},
    // In a home anybody may add names to, what another account put there is
    // neither read nor written: its link (which would lead this user's save
    // into a file of this user's that account chose, or make one where it
    // chose) and its file (which would hand it this user's preferences, and
    // this user its). This user's own link there is followed.
    {"AnotherAccountsLinkInASharedHome",
     [](const velo_test::TempDir &home) {
       if (!other_account_plants(home, "ln -s dotfiles/xtarsel .xtarsel")) return;
       home.write("dotfiles/xtarsel", "A.x: 1\n");
     },
     [](const std::string &) {
       printf("%d ", gutl_pref_get("A", "x"));
       save("A", "x", 5);
     },
     "-1 1 ", true, "", [](const velo_test::TempDir &home) {
       EXPECT_EQ(velo_test::TempDir::read(home.file("dotfiles/xtarsel")), "A.x: 1\n");
     }},
    {"AnotherAccountsDanglingLinkInSharedHome",
     [](const velo_test::TempDir &home) {
       other_account_plants(home, "ln -s dotfiles/new .xtarsel");
     },
     [](const std::string &) { save("A", "x", 5); }, "1 ", true, "",
     [](const velo_test::TempDir &home) {
       EXPECT_NE(access(home.file("dotfiles/new").c_str(), F_OK), 0);
     }},
    {"AnotherAccountsFileInASharedHome",
     [](const velo_test::TempDir &home) {
       other_account_plants(home, "printf 'Planted.k: 7\\n' > .xtarsel && chmod 0666 .xtarsel");
     },
     [](const std::string &) {
       printf("%d ", gutl_pref_get("Planted", "k"));
       save("A", "x", 5);
     },
     "-1 1 ", true, "Planted.k: 7\n", [](const velo_test::TempDir &home) {
       struct stat st;
       ASSERT_EQ(stat(home.file(".xtarsel").c_str(), &st), 0);
       EXPECT_NE(st.st_uid, geteuid());
     }},
    {"OwnLinkInASharedHome",
     [](const velo_test::TempDir &home) {
       if (!other_account_plants(home, "true")) return;
       home.write("dotfiles/xtarsel", "A.x: 1\n");
       symlink("dotfiles/xtarsel", home.file(".xtarsel").c_str());
     },
     [](const std::string &) {
       printf("%d ", gutl_pref_get("A", "x"));
       save("A", "x", 5);
     },
     "1 0 ", false, "A.x: 5\n", nullptr},
    // Root saving with another account's HOME (sudo -E) goes where that
    // account's link leads only to a file of that account's: never into a
    // file of root's, and it makes none there (one of root's in a folder of
    // root's, or one of the account's where only root may write).
    {"RootForOwnersLinkToTheirFile",
     [](const velo_test::TempDir &home) {
       if (!owners_link(home, "dotfiles/xtarsel")) return;
       home.write("dotfiles/xtarsel", "A.x: 1\n");
       struct stat st;
       ASSERT_EQ(stat(home.file("dotfiles").c_str(), &st), 0);
       ASSERT_EQ(chown(home.file("dotfiles/xtarsel").c_str(), st.st_uid, st.st_gid), 0);
     },
     [](const std::string &) { save("A", "x", 2); }, "0 ", false, "A.x: 2\n", nullptr},
    {"RootForOwnersLinkToRootsFile",
     [](const velo_test::TempDir &home) {
       if (owners_link(home, "sys/file")) home.write("sys/file", "root: 1\n");
     },
     [](const std::string &) { save("A", "x", 2); }, "1 ", true, "root: 1\n", nullptr},
    {"RootForOwnersDanglingLink",
     [](const velo_test::TempDir &home) { owners_link(home, "sys/made"); },
     [](const std::string &) { save("A", "x", 2); }, "1 ", true, "",
     [](const velo_test::TempDir &home) {
       EXPECT_NE(access(home.file("sys/made").c_str(), F_OK), 0) << "made where only root may";
     }},
    // Written in place, a save that fails keeps the old bytes whole: past the
    // file-size limit, and when the shorter text cannot be cut to its size.
    {"SecondHardLinkPastTheSizeLimit",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 1\n# a comment that makes it longer\n");
       link(home.file(".xtarsel").c_str(), home.file("other").c_str());
     },
     [](const std::string &) {
       limit_file_size();
       save("A", "toolong", 123456);
     },
     "1 ", true, "A.x: 1\n# a comment that makes it longer\n",
     [](const velo_test::TempDir &home) {
       EXPECT_EQ(node(home.file(".xtarsel")), node(home.file("other")));
       EXPECT_EQ(node(home.file("other")).second, 2u);
     }},
    {"SecondHardLinkThatCannotBeCut",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 123456789\nB.y: 2\n");
       link(home.file(".xtarsel").c_str(), home.file("other").c_str());
     },
     [](const std::string &) {
       gutl_pref_get("A", "x");
       if (!velo_test::fail_syscall(SYS_ftruncate, EIO)) _exit(91);
       save("A", "x", 1);
     },
     "1 ", true, "A.x: 123456789\nB.y: 2\n",
     [](const velo_test::TempDir &home) {
       EXPECT_EQ(node(home.file(".xtarsel")), node(home.file("other")));
     }},
    // A save never writes what the next read would refuse: a text past
    // 16 MiB is refused whole, the file untouched.
    {"SixteenMiBOneByteUnder",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", file_saved_at(kMaxFile - 1)); },
     [](const std::string &) { save("A", "x", 5); }, "0 ", false, "",
     [](const velo_test::TempDir &home) {
       EXPECT_EQ(velo_test::TempDir::read(home.file(".xtarsel")).size(), kMaxFile - 1);
     }},
    {"SixteenMiBAtTheLimit",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", file_saved_at(kMaxFile)); },
     [](const std::string &) {
       save("A", "x", 5);
       gutl_test_pref_reset();
       printf("%d", gutl_pref_get("A", "x"));
     },
     "0 5", false, "",
     [](const velo_test::TempDir &home) {
       EXPECT_EQ(velo_test::TempDir::read(home.file(".xtarsel")).size(), kMaxFile);
     }},
    {"SixteenMiBOneByteOver",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", file_saved_at(kMaxFile + 1)); },
     [](const std::string &) {
       save("A", "x", 5);
       gutl_test_pref_reset();
       printf("%d", gutl_pref_get("A", "x"));
     },
     "1 -1", true, "",
     [](const velo_test::TempDir &home) { expect_sized_file_kept(home, kMaxFile + 1); }},
    // Under a file-size limit the save is refused and said, the tool not
    // ended by the limit's signal, whether it writes by a rename or in place.
    {"PastTheFileSizeLimit",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", std::string(4089, '#') + "\n"); },
     [](const std::string &) {
       struct rlimit limit = {4096, 4096};
       setrlimit(RLIMIT_FSIZE, &limit);
       save("A", "x", 5);
     },
     "1 ", true, std::string(4089, '#') + "\n", nullptr},
    {"PastTheFileSizeLimitInPlace",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", std::string(4089, '#') + "\n");
       link(home.file(".xtarsel").c_str(), home.file("other").c_str());
     },
     [](const std::string &) {
       struct rlimit limit = {4096, 4096};
       setrlimit(RLIMIT_FSIZE, &limit);
       save("A", "x", 5);
     },
     "1 ", true, std::string(4089, '#') + "\n", nullptr},
    // Ten tools saving at once: every save lands, none refused.
    {"TenToolsTwoHundredSavesEach",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "# keep\n"); },
     [](const std::string &) { tools_save_at_once(10, 200); }, "0", false, "",
     [](const velo_test::TempDir &home) {
       std::string text = velo_test::TempDir::read(home.file(".xtarsel"));
       EXPECT_EQ(text.rfind("# keep\n", 0), 0u) << text;
       for (int t = 0; t < 10; ++t)
         EXPECT_TRUE(contains(text, "P" + std::to_string(t) + ".n: 200\n")) << text;
     }},
    // Another account that may read the file holds its lock: neither the
    // user's saves nor reads wait on it.
    OtherAccountLockRow("AnotherAccountHoldsASharedLock", LOCK_SH),
    OtherAccountLockRow("AnotherAccountHoldsAnExclusiveLock", LOCK_EX),
    // In a home others may add names to, another account's file where the
    // user's lock goes leaves the save to the file's own lock, which that
    // account may hold too: it delays the save, never stops it.
    {"AnotherAccountsFileByTheLocksName",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 1\n");
       have_other_account(home);
       chmod(home.path().c_str(), 01777);
       home.write(".xtarsel.lock", "");
       chmod(home.file(".xtarsel.lock").c_str(), 0600);
       if (chown(home.file(".xtarsel.lock").c_str(), g_other.uid, g_other.gid) != 0)
         ADD_FAILURE() << strerror(errno);
     },
     [](const std::string &file) {
       while_other_account_locks(file, LOCK_SH, [] {
         printf("%d ", gutl_pref_get("A", "x"));
         save("A", "x", 2);
       });
     },
     "1 0 ", false, "A.x: 2\n", nullptr},
    // A value its line has no room for is refused alone: the saves after it
    // go on, and it is not tried again.
    {"ARefusedValueThenOtherSaves",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", kNoRoom); },
     [](const std::string &) {
       save("A", "x", 123456);
       save("B", "y", 2);
       save("C", "z", 3);
       printf("%d %d", gutl_pref_get("A", "x"), gutl_pref_get("B", "y"));
     },
     "1 0 0 1 2", true, kNoRoom + "B.y: 2\nC.z: 3\n", nullptr},
    // A line of 1,022 characters and its newline (the reader takes the line,
    // then the newline alone) can be changed.
    {"ALineOf1022AndItsNewline",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", kFullLine + "\n"); },
     [](const std::string &) {
       const std::string cls(1017, 'C');
       printf("%d ", gutl_pref_set(cls.c_str(), "i", 4));
       printf("%d ", gutl_pref_write());
       gutl_test_pref_reset();
       printf("%d", gutl_pref_get(cls.c_str(), "i"));
     },
     "1 0 4", false, std::string(1017, 'C') + ".i: 4\n", nullptr},
    // Killed outright during the save (no signal can be held): the file
    // whole and nothing beside it, when killed while the new file is
    // written; a new file named but not yet renamed goes with the next save.
    {"KilledWhileTheNewFileIsWritten",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\n"); },
     [](const std::string &) {
       g_at_flush = [] { raise(SIGKILL); };
       save("A", "x", 2);
     },
     "", false, "A.x: 1\n", nullptr},
    {"KilledAtTheRenameThenSavedAgain",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\n"); },
     [](const std::string &) {
       velo_test::run_in_child([] {
         g_at_rename = [] { raise(SIGKILL); };
         gutl_pref_set("A", "x", 2);
         gutl_pref_write();
       });
       save("B", "y", 3);
     },
     "0 ", false, "A.x: 1\nB.y: 3\n", nullptr},
    // A file with a second hard link (written in place) that an editor
    // replaces by a rename while the save reads it: the save writes only
    // into the file the name leads to, starting again over the editor's.
    {"SecondLinkAndAnEditorsRenameInTheRead",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 1\n");
       link(home.file(".xtarsel").c_str(), home.file("other").c_str());
     },
     [](const std::string &file) {
       g_at_read = [file] { editor_renames(file); };
       save("B", "y", 2);
     },
     "0 ", false, "A.x: 1\nEditor.font: 12\nB.y: 2\n", nullptr},
    // An editor that replaces the file by a rename while the save writes:
    // the save starts again over the editor's file.
    {"AnEditorRenamesDuringTheSave",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\n"); },
     [](const std::string &file) {
       g_at_write = [file] { editor_renames(file); };
       save("B", "y", 2);
     },
     "0 ", false, "A.x: 1\nEditor.font: 12\nB.y: 2\n", nullptr},
};

class GutlPrefSave : public GutlPref, public testing::WithParamInterface<SaveRow> {
 protected:
  void TearDown() override {
    // Folders made read-only go back, so that the home can be removed.
    chmod(home_.path().c_str(), 0755);
    chmod(home_.file("dotfiles").c_str(), 0755);
    GutlPref::TearDown();
  }
};

TEST_P(GutlPrefSave, KeepsEveryLineItDidNotChange) {
  const SaveRow &c = GetParam();
  if (c.plant) c.plant(home_);
  if (IsSkipped()) return;
  const std::string path = file();
  velo_test::ChildResult r = child([&c, &path] { c.tool(path); });
  ASSERT_NE(r.exit_code, 91) << "no seccomp filter here";
  ASSERT_NE(r.exit_code, 93) << "another tool's save failed: " << r.err;
  ASSERT_NE(r.exit_code, 95) << "the file modes cannot bind here";
  EXPECT_EQ(r.out, c.out) << r.err;
  if (!c.file.empty()) {
    EXPECT_EQ(read_file(), c.file);
  }
  EXPECT_EQ(contains(r.err, row(29)), c.refused) << r.err;
  if (c.check) c.check(home_);
  // Nothing is left beside the file.
  for (const std::string &name : entries())
    EXPECT_EQ(name.find(".xtarsel."), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(, GutlPrefSave, testing::ValuesIn(kSaveRows),
                         [](const testing::TestParamInfo<SaveRow> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace gutl_pref_test
