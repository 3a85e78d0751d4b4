// One read of the preferences file per process (g_pref_fixture.h): bad
// lines reported once however often it saves and queries, a query after
// its own save that reads only another program's write, and a file past
// the limit refused unread.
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
namespace {

// A hand-kept file: four lines that are no preferences (a comment, a blank
// line) among two that are.
const char kHandKept[] = "! my preferences\nTool.sash: 5\n\n# sizes\nTool.width: 80\n-- end\n";

// Each line that does not parse is reported once in the process, however
// often it saves and queries after: its own save is never read again, and
// a read after another program's write reports nothing more.
TEST_F(GutlPrefHere, BadLinesAreReportedOncePerProcess) {
  const struct {
    const char *what;
    bool query_first;
    bool other_writes;  // another program appends a line before each save
  } rows[] = {
      {"queried, then three saves and queries", true, false},
      {"three saves and queries, none before", false, false},
      {"another program writes before each save", true, true},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    gutl_test_pref_reset();
    write_file(kHandKept);
    capture_.clear();
    if (r.query_first) {
      EXPECT_EQ(gutl_pref_get("Tool", "sash"), 5);
    }
    for (int k = 0; k < 3; ++k) {
      if (r.other_writes) std::ofstream(file(), std::ios::app) << "Other.n" << k << ": 1\n";
      gutl_pref_set("Tool", "sash", 10 + k);
      EXPECT_EQ(gutl_pref_write(), 0);
      EXPECT_EQ(gutl_pref_get("Tool", "sash"), 10 + k);
      EXPECT_EQ(gutl_pref_get("Tool", "width"), 80);
      EXPECT_EQ(gutl_pref_get("Other", ("n" + std::to_string(k)).c_str()), r.other_writes ? 1 : -1);
    }
    for (const auto &[line, text] : {std::pair<int, const char *>{1, "! my preferences\n"},
                                     {3, "\n"}, {4, "# sizes\n"}, {6, "-- end\n"}})
      EXPECT_EQ(gutl_test::count(capture_.text(), row(30, line, text)), 1u) << capture_.text();
    EXPECT_EQ(gutl_test::count(capture_.text(), "Unable to parse"), 4u) << capture_.text();
  }
}

// Writes probe now; in *past whether it got later times than st.
void write_probe(const std::string &probe, const struct stat &st, bool *past) {
  struct stat now;
  int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(futimens(fd, nullptr), 0);
  ASSERT_EQ(fstat(fd, &now), 0);
  close(fd);
  *past = now.st_ctim.tv_sec > st.st_ctim.tv_sec ||
          (now.st_ctim.tv_sec == st.st_ctim.tv_sec && now.st_ctim.tv_nsec > st.st_ctim.tv_nsec);
}

// Waits until a write made now gives a file other times than path has:
// the file system's clock may be coarser than its times' nanoseconds.
void wait_past_times_of(const std::string &path, const std::string &probe) {
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  bool past = false;
  velo_test::Wait("the clock", 10000).every(1).quiet().until([&] {
    write_probe(probe, st, &past);
    return past || ::testing::Test::HasFatalFailure();
  });
  if (!past && !::testing::Test::HasFatalFailure()) FAIL() << "the clock did not move";
}

// After its own save the process keeps its table: the next query looks
// once whether the file still holds what the save left (its status, and
// its text where the status was taken within the file system's clock
// tick of a change), and reads it anew only when another program wrote it
// since (replaced it, wrote it in place at the same size, or only touched
// it); whether the save replaced the file or wrote it in place (over a
// second hard link). A query after that reads nothing.
TEST_F(GutlPrefHere, AfterItsOwnSaveAQueryReadsOnlyAnotherProgramsWrite) {
  const struct {
    const char *what;
    std::function<void(const std::string &path, const std::string &spare)> other;
    int x;  // A.x as the next query answers
  } rows[] = {
      {"nobody else", nullptr, 1},
      {"replaced by a rename",
       [](const std::string &path, const std::string &spare) {
         std::string text = velo_test::TempDir::read(path);
         text.replace(text.find("A.x: 1"), 6, "A.x: 5");
         FILE *f = fopen(spare.c_str(), "w");
         fputs(text.c_str(), f);
         fclose(f);
         ASSERT_EQ(rename(spare.c_str(), path.c_str()), 0);
       },
       5},
      {"written in place at the same size",
       [](const std::string &path, const std::string &) {
         int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
         ASSERT_EQ(pwrite(fd, "A.x: 6", 6, 0), 6);
         close(fd);
       },
       6},
      {"touched",
       [](const std::string &path, const std::string &) {
         ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0);
       },
       1},
  };
  for (bool in_place : {false, true})
  for (const auto &r : rows) {
    SCOPED_TRACE(std::string(r.what) + (in_place ? ", saved in place" : ", saved by a rename"));
    gutl_test_pref_reset();
    unlink(file().c_str());
    unlink(home_.file("second").c_str());
    write_file("A.x: 1\nB.y: 2\n");
    if (in_place) {
      ASSERT_EQ(link(file().c_str(), home_.file("second").c_str()), 0);
    }
    struct stat before;
    ASSERT_EQ(stat(file().c_str(), &before), 0);
    EXPECT_EQ(gutl_pref_get("B", "y"), 2);
    gutl_pref_set("B", "y", 3);
    gutl_pref_set("C", "z", 4);
    EXPECT_EQ(gutl_pref_write(), 0);
    struct stat saved;
    ASSERT_EQ(stat(file().c_str(), &saved), 0);
    EXPECT_EQ(saved.st_ino == before.st_ino, in_place);
    if (r.other) {
      wait_past_times_of(file(), home_.file("clock"));
      r.other(file(), home_.file("spare"));
    }
    EXPECT_EQ(gutl_pref_get("A", "x"), r.x);
    EXPECT_EQ(gutl_pref_get("B", "y"), 3);
    EXPECT_EQ(gutl_pref_get("C", "z"), 4);
    g_bytes_read = 0;
    EXPECT_EQ(gutl_pref_get("A", "x"), r.x);
    EXPECT_EQ(g_bytes_read, 0u);
  }
  EXPECT_EQ(capture_.text(), "");
}

// A file far past any preferences is refused from its size at each query
// and at a save, without a byte read; the refusal is said once by the
// queries (and by the save, which answers 1), and the file, once back to
// a preferences' size, is read at the next query.
TEST_F(GutlPrefHere, AFilePastTheLimitIsRefusedUnread) {
  write_file("A.x: 1\n");
  ASSERT_EQ(truncate(file().c_str(), 17 << 20), 0);
  g_bytes_read = 0;
  for (int query = 0; query < 20; ++query) EXPECT_EQ(gutl_pref_get("A", "x"), -1);
  EXPECT_EQ(g_bytes_read, 0u);
  EXPECT_EQ(capture_.text(), gutl_test::error(row(36, file().c_str(), strerror(EFBIG))));
  capture_.clear();
  gutl_pref_set("B", "y", 2);
  EXPECT_EQ(gutl_pref_write(), 1);
  EXPECT_EQ(g_bytes_read, 0u);
  EXPECT_TRUE(contains(capture_.text(), row(36, file().c_str(), strerror(EFBIG)))) << capture_.text();
  ASSERT_EQ(truncate(file().c_str(), 7), 0);
  g_bytes_read = 0;
  EXPECT_EQ(gutl_pref_get("A", "x"), 1);
  EXPECT_EQ(g_bytes_read, 7u);
}

}  // namespace
}  // namespace gutl_pref_test
