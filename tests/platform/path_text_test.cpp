// Small path and text helpers of the base services: load-scope matching,
// bounded copies, the version-extended naming strip, and temporary files in
// text form inside the private directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fileutl.h"
#include "sim_test_files.h"
#include "sim_test_fixture.h"
#include "strutl.h"
#include "support/tempdir.h"
#include "tbs.h"

namespace {

// Checks path and text helpers against tables of inputs and exact answers, then makes real
// temporary files and inspects them on disk. The table tests share no state. The fixture tests
// each point the temporary base at their own TempDir before the first file is made, and everything
// after that is checked against that base.
TEST(FileutlScope, CoveringScopeByComponents) {
  // The scopes come in mixed spellings, and the null at index 3 must be skipped rather than end
  // the list: "lib/x/y" has to answer 4.
  char s0[] = "src", s1[] = "doc/guide/", s2[] = "/abs", s3[] = "./lib//x";
  char* scopes[] = {s0, s1, s2, nullptr, s3};
  const struct {
    // Whole components count, not text: "srcx" is outside "src", and "doc" lies above "doc/guide",
    // so both give -1.
    const char* path;
    int index;
  } cases[] = {{"src", 0},       {"src/a/b", 0},  {"./src/", 0},    {"srcx", -1},
               {"doc/guide", 1}, {"doc", -1},     {"/abs/q", 2},    {"abs", -1},
               {"/src", -1},     {"lib/x/y", 4},  {"lib", -1},      {"", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(fileutl_pname_scoped_by_list(scopes, 5, c.path), c.index) << c.path;
  EXPECT_EQ(fileutl_pname_scoped_by_list(scopes, 0, "src"), -1);
  EXPECT_EQ(fileutl_pname_scoped_by_list(nullptr, 3, "src"), -1);
  EXPECT_EQ(fileutl_pname_scoped_by_list(scopes, 1, nullptr), -1);
}

TEST(StrutlCpyBuf, CopiesWhatFitsAndSaysWhenCut) {
  char buf[4];
  EXPECT_EQ(strutl_cpy_buf(buf, "abc", sizeof buf), 0);
  EXPECT_STREQ(buf, "abc");
  // "abcd" needs 5 bytes with its terminator, so 4 bytes keep "abc" and the answer 1 reports the
  // cut.
  EXPECT_EQ(strutl_cpy_buf(buf, "abcd", sizeof buf), 1);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(strutl_cpy_buf(buf, nullptr, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  // With size 0 not even a terminator may be written; the 'z' proves it.
  buf[0] = 'z';
  EXPECT_EQ(strutl_cpy_buf(buf, "a", 0), 1);
  EXPECT_EQ(buf[0], 'z');
}

TEST(TbsStripVerExt, TakesOutTheMarkers) {
  // The two markers differ: "@@" alone is taken out and the rest stays, while "%%" drops
  // everything from there on.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"tag", "tag"},    {"tag@@", "tag"},       {"a@@/main/3", "a/main/3"},
               {"@@@", "@"},      {"a@b", "a@b"},         {"", ""},
               {"/v/f.c%%/main/3", "/v/f.c"}, {"f.c%%", "f.c"}, {"a%b", "a%b"}};
  for (const auto& c : cases) {
    // The strip works in place, so each literal is copied, terminator included, into writable
    // memory.
    std::vector<char> text(c.in, c.in + std::strlen(c.in) + 1);
    tbs_strip_ver_ext_chars(text.data());
    EXPECT_STREQ(text.data(), c.out) << c.in;
  }
  tbs_strip_ver_ext_chars(nullptr);
}

class FileutlTmp : public sim_test::Fixture {};

TEST_F(FileutlTmp, TextFormInsideThePrivateDirectory) {
  velo_test::TempDir base;
  sim_test::set_tmp_base(base.path());
  char name[1024];
  FILE* f = fileutl_tmpfile_ext(nullptr, nullptr, nullptr, name, sizeof name);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fputs("x\n", f) >= 0, true);
  std::fclose(f);
  std::string dir = sim_test::tmp_dir();
  // rfind from position 0 is a prefix test; the added slash keeps a sibling with a longer name
  // from matching.
  EXPECT_EQ(dir.rfind(base.path() + "/", 0), 0u);
  EXPECT_EQ(std::string(name).rfind(dir + "/", 0), 0u);
  EXPECT_EQ(sim_test::tmp_files().size(), 1u);
  struct stat st;
  ASSERT_EQ(stat(name, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Must go before the next checks: they expect no files, and rmdir needs an empty directory.
  std::remove(name);

  // A name that does not fit: nothing made.
  char tiny[8];
  EXPECT_EQ(fileutl_tmpfile_ext(nullptr, nullptr, nullptr, tiny, sizeof tiny), nullptr);
  EXPECT_TRUE(sim_test::tmp_files().empty());
  // A directory that was swapped for a link is not used again.
  ASSERT_EQ(rmdir(dir.c_str()), 0);
  ASSERT_EQ(symlink(base.path().c_str(), dir.c_str()), 0);
  EXPECT_NE(sim_test::tmp_dir(), dir);
  unlink(dir.c_str());
}

// The planned close failure falls on the nth stream made, of either form,
// once its data is in the file.
TEST_F(FileutlTmp, APlannedCloseFailureComesAfterTheData) {
  velo_test::TempDir base;
  sim_test::set_tmp_base(base.path());
  // Starting at the second stream, two closes in a row fail: n = 2 and n = 3.
  sim_test::fail(sim_test::kTmpfileClose, 2, EIO, std::string(), 2);
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    char name[1024];
    // Even n takes the binary form, so the failures hit one stream of each form under a single
    // count.
    FILE* f = n % 2 ? fileutl_tmpfile_ext(nullptr, nullptr, nullptr, name, sizeof name)
                    : fileutl_tmpfile_ext_binary(nullptr, nullptr, nullptr, name, sizeof name);
    ASSERT_NE(f, nullptr);
    EXPECT_GE(std::fputs("data", f), 0);
    EXPECT_EQ(std::fflush(f), 0);
    EXPECT_EQ(std::fseek(f, 0, SEEK_SET), 0);
    char back[8] = {};
    EXPECT_EQ(std::fread(back, 1, 4, f), 4u);
    EXPECT_STREQ(back, "data");
    errno = 0;
    const bool fails = n == 2 || n == 3;
    EXPECT_EQ(std::fclose(f), fails ? EOF : 0);
    if (fails) {
      EXPECT_EQ(errno, EIO);
    }
    EXPECT_EQ(velo_test::TempDir::read(name), "data");
    std::remove(name);
  }
}

}  // namespace
