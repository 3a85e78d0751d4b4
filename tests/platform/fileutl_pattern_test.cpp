// fileutl_ pattern lookup and whole-file reading: element order decides which
// of two same-named files a caller meets first, so batches must come in path
// order with sorted names; missing elements must not end the walk.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "fileutl.h"
#include "sim_test.h"
#include "support/child_process.h"
#include "support/file_modes.h"
#include "support/syscall_fault.h"
#include "support/tempdir.h"

namespace {

using Batches = std::vector<std::vector<std::string>>;

// Checks pattern lookup along a colon-separated path, and whole-file reading. walk collects one
// batch per path element: it begins at element 0, copies and frees the names, and continues from
// last + 1 until the call returns 2, which means no element is left. A missing element still
// returns 0 with an empty list, so it does not end the walk. Any other code fails the test and
// leaves the loop. Lookups under a made fault run in child processes, because a lowered descriptor
// limit or a failing system call would otherwise stay with the test run.
Batches walk(const std::string &path) {
  Batches batches;
  int start = 0;
  for (;;) {
    char **names = nullptr;
    int last = -1;
    int rc = fileutl_resolve_pattern_index(path.c_str(), "*.grp", start, -8, 1, 1, &names, &last);
    if (rc == 2) break;
    EXPECT_EQ(rc, 0);
    if (rc != 0) break;
    // Elements without files are reported too and not skipped, so the element reached must be the
    // one asked for.
    EXPECT_EQ(last, start);
    std::vector<std::string> batch;
    for (char **p = names; *p; ++p) batch.emplace_back(*p);
    fileutl_resolve_pattern_free(names);
    batches.push_back(batch);
    start = last + 1;
  }
  return batches;
}

TEST(FileutlPattern, ElementOrderSortedNamesNoDotfiles) {
  velo_test::TempDir dir;
  mkdir(dir.file("one").c_str(), 0755);
  mkdir(dir.file("two").c_str(), 0755);
  dir.write("one/zeta.grp", "");
  dir.write("one/Alpha.grp", "");
  dir.write("one/.hidden.grp", "");
  dir.write("one/other.txt", "");
  dir.write("two/alpha.grp", "");
  mkdir(dir.file("two/sub.grp").c_str(), 0755);
  // The second folder is given with its slash, so the names expected below carry just that one.
  std::string one = dir.file("one"), two = dir.file("two/");
  // Four elements, namely one, missing, an empty one and two/, must give four batches in that
  // order.
  Batches b = walk(one + ":" + dir.file("missing") + "::" + two);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[0], (std::vector<std::string>{one + "/Alpha.grp", one + "/zeta.grp"}));
  EXPECT_TRUE(b[1].empty());
  EXPECT_TRUE(b[2].empty());
  // sub.grp is a directory and is listed all the same.
  EXPECT_EQ(b[3], (std::vector<std::string>{two + "alpha.grp", two + "sub.grp"}));
}

// An element that names no folder has no files; a folder that is there but
// cannot be listed is a failure, which a caller must not take for "no
// files" (a menu load would then look complete without them).
TEST(FileutlPattern, AFolderThatCannotBeListedIsAFailure) {
  struct Case {
    const char *what;
    std::function<bool(const velo_test::TempDir &)> breaks;  // in the child; false: not here
    const char *element;  // below the temporary directory
    int error;            // 0: an empty batch
  };
  const Case cases[] = {
      {"missing", [](const velo_test::TempDir &) { return true; }, "missing", 0},
      {"through a file", [](const velo_test::TempDir &) { return true; }, "file/d", 0},
      {"no permission",
       [](const velo_test::TempDir &dir) {
         // Mode 0 alone does not stop a privileged process, so the case also depends on
         // honour_file_modes succeeding.
         return chmod(dir.file("d").c_str(), 0) == 0 && velo_test::honour_file_modes(true);
       },
       "d", EACCES},
      {"no descriptor left",
       [](const velo_test::TempDir &) {
         // dup returns the lowest free descriptor. If that is 3, the limit becomes 3 and only 0 to
         // 2 may be used, which are all taken, so the next open fails with EMFILE.
         int fd = dup(0);
         close(fd);
         struct rlimit limit;
         getrlimit(RLIMIT_NOFILE, &limit);
         limit.rlim_cur = rlim_t(fd);
         return setrlimit(RLIMIT_NOFILE, &limit) == 0;
       },
       "d", EMFILE},
      {"an I/O error while reading it",
       [](const velo_test::TempDir &) { return velo_test::fail_syscall(SYS_getdents64, EIO); },
       "d", EIO},
  };
  for (const Case &c : cases) {
    velo_test::TempDir dir;
    mkdir(dir.file("d").c_str(), 0755);
    dir.write("d/a.grp", "");
    dir.write("file", "");
    velo_test::expect_in_child(c.what, [&] {
      ASSERT_TRUE(c.breaks(dir)) << "the fault cannot be made here";
      char **names = nullptr;
      int last = -1;
      errno = 0;
      int rc = fileutl_resolve_pattern_index(dir.file(c.element).c_str(), "*.grp", 0, -8, 1, 1,
                                             &names, &last);
      // Saved at once, since the checks that follow may change errno.
      int error = errno;
      if (c.error == 0) {
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(names[0], nullptr);
        fileutl_resolve_pattern_free(names);
      } else {
        EXPECT_EQ(rc, -1);
        EXPECT_EQ(error, c.error);
      }
    });
    // The child's chmod stays on disk after the child ends, so the mode is put back before the
    // temporary directory is cleaned up.
    chmod(dir.file("d").c_str(), 0755);
  }
}

TEST(FileutlPattern, InjectedFailureFiresOnceOnTheNthLookup) {
  velo_test::TempDir dir;
  // The lookup of element 0 passes, the first one of element 1 fails with EACCES, and the repeat
  // of element 1 passes because the fault is used up.
  sim_test::fail("fileutl_resolve_pattern_index", 2, EACCES);
  char **names = nullptr;
  int last = 0;
  std::string path = dir.path() + ":" + dir.path();
  ASSERT_EQ(fileutl_resolve_pattern_index(path.c_str(), "*", 0, 0, 0, 0, &names, &last), 0);
  fileutl_resolve_pattern_free(names);
  errno = 0;
  EXPECT_EQ(fileutl_resolve_pattern_index(path.c_str(), "*", 1, 0, 0, 0, &names, &last), -1);
  EXPECT_EQ(errno, EACCES);
  ASSERT_EQ(fileutl_resolve_pattern_index(path.c_str(), "*", 1, 0, 0, 0, &names, &last), 0);
  fileutl_resolve_pattern_free(names);
}

TEST(FileutlLocate, WholeFileWithTerminatorOrErrno) {
  velo_test::TempDir dir;
  // The length is given because the text holds a zero byte; without it the string would end after
  // "ab".
  std::string content("ab\0cd", 5);
  std::string path = dir.write("f", content);
  char *text = fileutl_locate_pname(path.c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(text, nullptr);
  // Compares six bytes: the five of the file, including its zero, and the terminator added after
  // them.
  EXPECT_EQ(std::string(text, 6), content + std::string(1, '\0'));
  fileutl_unlocate(text);
  errno = 0;
  char *none = fileutl_locate_pname(dir.path().c_str(), 0, 0, nullptr, nullptr);
  int error = errno;
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(error, EISDIR);
  none = fileutl_locate_pname(dir.file("absent").c_str(), 0, 0, nullptr, nullptr);
  error = errno;
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(error, ENOENT);
}

}  // namespace
