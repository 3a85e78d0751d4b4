// fileutl_ pattern lookup and whole-file reading: element order decides which
// of two same-named files a caller meets first, so batches must come in path
// order with sorted names; missing elements must not end the walk.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "fileutl.h"
#include "sim_test.h"
#include "support/tempdir.h"

namespace {

using Batches = std::vector<std::vector<std::string>>;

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
  std::string one = dir.file("one"), two = dir.file("two/");
  Batches b = walk(one + ":" + dir.file("missing") + "::" + two);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[0], (std::vector<std::string>{one + "/Alpha.grp", one + "/zeta.grp"}));
  EXPECT_TRUE(b[1].empty());
  EXPECT_TRUE(b[2].empty());
  EXPECT_EQ(b[3], (std::vector<std::string>{two + "alpha.grp", two + "sub.grp"}));
}

TEST(FileutlPattern, InjectedFailureFiresOnceOnTheNthLookup) {
  velo_test::TempDir dir;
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
  std::string content("ab\0cd", 5);
  std::string path = dir.write("f", content);
  char *text = fileutl_locate_pname(path.c_str(), 0, 0, nullptr, nullptr);
  ASSERT_NE(text, nullptr);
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
