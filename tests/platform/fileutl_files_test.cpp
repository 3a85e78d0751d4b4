// fileutl_ single-file calls: link-aware examination and removal, and fresh
// temporary names that never collide.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fileutl.h"
#include "support/scoped_env.h"
#include "support/tempdir.h"

namespace {

// Tries the single-file calls on real files in a temporary directory of each test's own. Effects
// are confirmed on disk, through access, lstat or reading back, as well as by return value. The
// calls do not share one failure value: fileutl_stat and fileutl_rm give -1, fileutl_rename gives
// 1, and fileutl_tmpfile_ext_binary gives a null pointer.
TEST(FileutlStat, FollowsLinksOnlyWhenAsked) {
  velo_test::TempDir dir;
  std::string target = dir.write("target", "12345");
  std::string link = dir.file("link");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  fileutl_stat_t record;
  // With 1 the link is followed, so the size is that of "12345", 5 bytes. With 0, further down,
  // the link itself is described.
  ASSERT_EQ(fileutl_stat(link.c_str(), 1, &record), 0);
  EXPECT_TRUE(S_ISREG(record.mode));
  EXPECT_EQ(record.size, 5);
  EXPECT_EQ(record.nlink, 1u);
  EXPECT_EQ(record.uid, geteuid());
  ASSERT_EQ(fileutl_stat(link.c_str(), 0, &record), 0);
  EXPECT_TRUE(S_ISLNK(record.mode));
  EXPECT_EQ(fileutl_stat(dir.file("absent").c_str(), 1, &record), -1);
}

TEST(FileutlRm, RemovesTheLinkNotItsTarget) {
  velo_test::TempDir dir;
  std::string target = dir.write("target", "x");
  std::string link = dir.file("link");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_EQ(fileutl_rm(link.c_str(), 16), 0);
  EXPECT_NE(access(link.c_str(), F_OK), 0);
  EXPECT_EQ(access(target.c_str(), F_OK), 0);
  EXPECT_EQ(fileutl_rm(link.c_str(), 16), 0);  // nothing there is not a failure
  // The directory still holds target, so it is refused even with flag 16.
  EXPECT_EQ(fileutl_rm(dir.path().c_str(), 16), -1);
}

TEST(FileutlRename, ReplacesTheDestination) {
  velo_test::TempDir dir;
  std::string from = dir.write("from", "new");
  std::string to = dir.write("to", "old");
  EXPECT_EQ(fileutl_rename(from.c_str(), to.c_str()), 0);
  EXPECT_EQ(velo_test::TempDir::read(to), "new");
  // The first rename took the source away, so the second has nothing to move.
  EXPECT_EQ(fileutl_rename(from.c_str(), to.c_str()), 1);
}

TEST(FileutlTmpfile, MakesDistinctFilesInTheDirectory) {
  velo_test::TempDir dir;
  char first[256], second[256];
  // Both calls get the same directory, prefix and suffix, so the names can differ only in the part
  // the call makes up.
  FILE *a = fileutl_tmpfile_ext_binary(dir.path().c_str(), "xwbr_ireq", "msg", first, sizeof first);
  FILE *b = fileutl_tmpfile_ext_binary(dir.path().c_str(), "xwbr_ireq", "msg", second, sizeof second);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  std::fclose(a);
  std::fclose(b);
  std::string name(first);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(name.rfind(dir.path() + "/xwbr_ireq", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".msg");
  EXPECT_STRNE(first, second);
  EXPECT_EQ(access(first, F_OK), 0);

  // Too small a buffer for the name: nothing is made.
  char tiny[8];
  EXPECT_EQ(fileutl_tmpfile_ext_binary(dir.path().c_str(), "xwbr_ireq", "msg", tiny, sizeof tiny),
            nullptr);
}

TEST(FileutlTmpfile, UsesTmpdirWithoutADirectory) {
  velo_test::TempDir dir;
  velo_test::ScopedEnv tmpdir("TMPDIR", dir.path().c_str());
  char name[256];
  FILE *f = fileutl_tmpfile_ext_binary(nullptr, "p", "e", name, sizeof name);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // Below TMPDIR, inside the process's private directory.
  std::string tmp = fileutl_tmpdir();
  EXPECT_EQ(tmp.rfind(dir.path() + "/", 0), 0u) << tmp;
  EXPECT_EQ(std::string(name).rfind(tmp + "/p", 0), 0u) << name;
  struct stat st;
  // lstat does not follow links, so a link to a directory would fail the next check.
  ASSERT_EQ(lstat(tmp.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::remove(name);
}

}  // namespace
