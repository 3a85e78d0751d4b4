// The file calls of element creation, on real files: moving aside without
// replacing anything, holding an entry to know it again, removing an empty
// directory, examining a link itself, the snapshot flag, file types, and
// failures planned by path suffix.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "fileutl.h"
#include "sim_test_files.h"
#include "sim_test_fixture.h"
#include "sim_test_views.h"
#include "support/tempdir.h"
#include "tbs.h"

namespace {

// Runs the file calls on entries below dir_, a fresh temporary directory for each test, and
// confirms the outcome by looking at the files again. Some results also depend on simulator state:
// registered views decide the snapshot flag, the type table decides file types, planned faults
// decide failures, and a live count shows whether holds are released. Such state must be set up
// before the call it is meant to affect.
class SetAsideTest : public sim_test::Fixture {
 protected:
  velo_test::TempDir dir_;
};

TEST_F(SetAsideTest, RenameUniqueNeverReplacesAnything) {
  std::string path = dir_.write("f", "new");
  dir_.write("f.mkelem", "old");
  dir_.write("f.mkelem.1", "older");
  char buffer[1024];
  // The plain suffix and .1 are both taken, so the numbering goes on to .2.
  ASSERT_EQ(fileutl_rename_unique(path.c_str(), ".mkelem", sizeof buffer, buffer), 0);
  EXPECT_EQ(std::string(buffer), path + ".mkelem.2");
  EXPECT_EQ(velo_test::TempDir::read(path + ".mkelem"), "old");
  EXPECT_EQ(velo_test::TempDir::read(path + ".mkelem.1"), "older");
  EXPECT_EQ(velo_test::TempDir::read(path + ".mkelem.2"), "new");
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  // Nothing there, or a name that does not fit: a failure, nothing moved.
  EXPECT_NE(fileutl_rename_unique(path.c_str(), ".mkelem", sizeof buffer, buffer), 0);
  std::string g = dir_.write("g", "x");
  // The new name needs g.size() + 7 characters and a terminator, but the call is told it has only
  // g.size() + 3.
  EXPECT_NE(fileutl_rename_unique(g.c_str(), ".mkelem", g.size() + 3, buffer), 0);
  EXPECT_EQ(velo_test::TempDir::read(g), "x");
}

TEST_F(SetAsideTest, RenameNoReplaceMovesOnlyToAFreeName) {
  std::string from = dir_.write("from", "mine");
  std::string taken = dir_.write("taken", "theirs");
  EXPECT_NE(fileutl_rename_noreplace(from.c_str(), taken.c_str()), 0);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(velo_test::TempDir::read(taken), "theirs");
  EXPECT_EQ(fileutl_rename_noreplace(from.c_str(), dir_.file("free").c_str()), 0);
  EXPECT_EQ(velo_test::TempDir::read(dir_.file("free")), "mine");
}

// An entry removed and made again at once may get the same number; a held
// one cannot, so the hold tells them apart.
TEST_F(SetAsideTest, AHoldNamesOnlyTheEntryItWasTakenOn) {
  const std::string dir = dir_.file("d");
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  const std::string target = dir_.write("target", "t");
  const std::string link = dir_.file("link");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  // Later counts are compared with this one and not with zero, so holds that already exist do not
  // matter.
  const long before = sim_test::live("fileutl.holds");
  for (bool directory : {false, true}) {
    SCOPED_TRACE(directory ? "a directory" : "a file");
    const std::string path = directory ? dir : dir_.write("f", "");
    fileutl_hold_t* hold = fileutl_hold(path.c_str());
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(sim_test::live("fileutl.holds"), before + 1);
    // The same path is asked about three times under one hold: 1 while the entry is there, 0 once
    // it is removed, and 0 again when a new entry has taken its name.
    EXPECT_EQ(fileutl_held_at(hold, path.c_str()), 1);
    // target exists, so this 0 means a different entry and not a missing one.
    EXPECT_EQ(fileutl_held_at(hold, target.c_str()), 0);
    ASSERT_EQ(directory ? rmdir(path.c_str()) : unlink(path.c_str()), 0);
    EXPECT_EQ(fileutl_held_at(hold, path.c_str()), 0);  // nothing there
    if (directory)
      ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    else
      dir_.write("f", "");
    EXPECT_EQ(fileutl_held_at(hold, path.c_str()), 0);  // another entry
    fileutl_release(hold);
    EXPECT_EQ(sim_test::live("fileutl.holds"), before);
  }
  // A link is held as the link, not as what it points to.
  fileutl_hold_t* hold = fileutl_hold(link.c_str());
  ASSERT_NE(hold, nullptr);
  EXPECT_EQ(fileutl_held_at(hold, link.c_str()), 1);
  EXPECT_EQ(fileutl_held_at(hold, target.c_str()), 0);
  fileutl_release(hold);
  EXPECT_EQ(fileutl_hold(dir_.file("absent").c_str()), nullptr);
  // target exists and could be held a moment ago, so the null pointer comes from the planned
  // failure, which must leave no hold counted.
  sim_test::fail("fileutl_hold");
  EXPECT_EQ(fileutl_hold(target.c_str()), nullptr);
  EXPECT_EQ(sim_test::live("fileutl.holds"), before);
}

TEST_F(SetAsideTest, RmWithFlag0x10TakesOnlyAnEmptyDirectoryAndNeverFollows) {
  std::string empty = dir_.file("empty");
  std::string full = dir_.file("full");
  ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(full.c_str(), 0755), 0);
  dir_.write("full/x", "x");
  std::string link = dir_.file("link");
  ASSERT_EQ(symlink(full.c_str(), link.c_str()), 0);
  EXPECT_EQ(fileutl_rm(empty.c_str(), 0), -1);  // without the flag a directory stays
  EXPECT_EQ(fileutl_rm(empty.c_str(), FILEUTL_RM_EMPTY_DIR), 0);
  EXPECT_NE(access(empty.c_str(), F_OK), 0);
  EXPECT_EQ(fileutl_rm(full.c_str(), FILEUTL_RM_EMPTY_DIR), -1);
  // The link leads to a directory that is not empty. Removal succeeds because the link itself is
  // taken, and x is still readable through full afterwards.
  EXPECT_EQ(fileutl_rm(link.c_str(), FILEUTL_RM_EMPTY_DIR), 0);
  EXPECT_EQ(velo_test::TempDir::read(full + "/x"), "x");
}

TEST_F(SetAsideTest, FstatFlag1ExaminesTheLinkItselfAndFlag0FollowsIt) {
  std::string target = dir_.write("target", "12345");
  std::string link = dir_.file("link");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  tbs_fstat_db_s st{};
  int error = 0;
  // The flag has the opposite sense to that of fileutl_stat: here 1 describes the link and 0
  // follows it, while there 1 follows.
  ASSERT_EQ(tbs_get_fstat_db(link.c_str(), 1, &st, &error), 0);
  EXPECT_TRUE(S_ISLNK(st.mode));
  ASSERT_EQ(tbs_get_fstat_db(link.c_str(), 0, &st, &error), 0);
  EXPECT_TRUE(S_ISREG(st.mode));
  EXPECT_EQ(st.size, 5);
  EXPECT_EQ(st.flags, 0u);
  EXPECT_NE(tbs_get_fstat_db(dir_.file("absent").c_str(), 1, &st, &error), 0);
  EXPECT_NE(error, 0);
}

TEST_F(SetAsideTest, FstatFlagsAPathUnderASnapshotRoot) {
  std::string root = dir_.file("snap");
  ASSERT_EQ(mkdir(root.c_str(), 0755), 0);  // before writing below it
  sim_test::ViewSpec spec;
  spec.tag = "snap";
  spec.snapshot = true;
  spec.snapshot_root = root;
  sim_test::add_view(spec);
  std::string inside = dir_.write("snap/f", "x");
  std::string outside = dir_.write("f", "x");
  tbs_fstat_db_s st{};
  int error = 0;
  // The file is flagged because it lies below snapshot_root; the one written beside that root is
  // not.
  ASSERT_EQ(tbs_get_fstat_db(inside.c_str(), 1, &st, &error), 0);
  EXPECT_EQ(st.flags, TBS_FSTAT_SNAPSHOT);
  ASSERT_EQ(tbs_get_fstat_db(outside.c_str(), 1, &st, &error), 0);
  EXPECT_EQ(st.flags, 0u);
}

TEST_F(SetAsideTest, FileTypesComeFromTheTableThenTheFileItself) {
  sim_test::set_file_types({{".c", {"c_source", "text_file", "file"}}});
  std::string c = dir_.write("m.c", "int x;");
  std::string text = dir_.write("notes", "words");
  // The explicit length keeps the zero byte in the content, which is expected to be typed as
  // binary_file.
  std::string binary = dir_.write("blob", std::string("a\0b", 3));
  const char* const* names = nullptr;
  // Copies the names up to the closing null pointer. A failed call gives an empty list, so it
  // cannot pass for one of the lists expected below.
  auto list = [&](const std::string& path) {
    std::vector<std::string> out;
    names = nullptr;
    if (tbs_file_type(path.c_str(), -2, 0, &names) != 0) return out;
    for (const char* const* n = names; *n; ++n) out.push_back(*n);
    return out;
  };
  EXPECT_EQ(list(c), (std::vector<std::string>{"c_source", "text_file", "file"}));
  EXPECT_EQ(list(text), (std::vector<std::string>{"text_file", "file"}));
  EXPECT_EQ(list(binary), (std::vector<std::string>{"binary_file", "file"}));
  EXPECT_EQ(list(dir_.path()), std::vector<std::string>{"directory"});
  EXPECT_NE(tbs_file_type(dir_.file("absent").c_str(), -2, 0, &names), 0);
  // With the table empty, m.c is judged by its content like notes, so c_source drops out of its
  // list.
  sim_test::set_file_types({});
  EXPECT_EQ(list(c), (std::vector<std::string>{"text_file", "file"}));
}

TEST_F(SetAsideTest, APathSuffixFailsTheNamedCallWithItsErrno) {
  ASSERT_EQ(mkdir(dir_.file("sub").c_str(), 0755), 0);
  std::string a = dir_.write("sub/a", "a");
  std::string b = dir_.write("sub/b", "b");
  // The fault names a call, a path suffix, an errno and a count. With count 1, the first rename of
  // sub/a fails, sub/b does not match, and the second rename of sub/a goes through.
  sim_test::fail_path({"fileutl_rename", "/a", EXDEV, 1});
  errno = 0;
  EXPECT_EQ(fileutl_rename(a.c_str(), dir_.file("a2").c_str()), 1);
  EXPECT_EQ(errno, EXDEV);
  EXPECT_EQ(fileutl_rename(b.c_str(), dir_.file("b2").c_str()), 0);  // another suffix
  EXPECT_EQ(fileutl_rename(a.c_str(), dir_.file("a2").c_str()), 0);  // used up
  // The pattern covers opendir, stat and rm alike, and the fault lasts until clear_faults.
  sim_test::fail_path({"fileutl_*", "sub", EACCES, sim_test::kForever});
  EXPECT_EQ(fileutl_opendir(dir_.file("sub").c_str()), nullptr);
  EXPECT_EQ(errno, EACCES);
  fileutl_stat_t record;
  EXPECT_EQ(fileutl_stat(dir_.file("sub").c_str(), 1, &record), -1);
  // Both files have been moved out, so sub is empty and only the fault keeps it from being
  // removed. The stat after clear_faults shows that it is still there.
  EXPECT_EQ(fileutl_rm(dir_.file("sub").c_str(), FILEUTL_RM_EMPTY_DIR), -1);
  sim_test::clear_faults();
  EXPECT_EQ(fileutl_stat(dir_.file("sub").c_str(), 1, &record), 0);
}

}  // namespace
