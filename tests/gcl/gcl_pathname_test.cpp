// Pathnames: joining with exactly one separator (and the empty-path rule),
// absolute or relative, directory and leaf, absolute forms against a real
// working directory, and the empty results when the file utilities refuse.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "gcl_pathname.h"
#include "support/tempdir.h"

namespace {

std::string S(const GCL_Pathname& p) { return p.path().c_str(); }
GCL_Pathname P(const char* s) { return GCL_Pathname(GCL_String(s)); }

TEST(PathnameTest, AppendPath) {
  struct {
    const char *base, *other, *joined;
  } cases[] = {
      {"/a", "b", "/a/b"},   {"/a/", "/b", "/a/b"}, {"", "/b", "b"},     {"/a/", "b", "/a/b"},
      {"", "", ""},          {"/a", "", "/a/"},     {"a", "/b/c", "a/b/c"}, {"/", "x", "/x"},
      {"/\xC3\xA9", "x", "/\xC3\xA9/x"},  // a multibyte last character is not a separator
  };
  for (const auto& c : cases) {
    GCL_Pathname p = P(c.base);
    GCL_Pathname& same = p.append_path(P(c.other));
    EXPECT_EQ(&same, &p);
    EXPECT_EQ(c.joined, S(p)) << c.base << " + " << c.other;
  }
}

TEST(PathnameTest, AppendToItselfReadsTheOldText) {
  GCL_Pathname p = P("a");
  p.append_path(p);
  EXPECT_EQ("a/a", S(p));
}

TEST(PathnameTest, AppendLeavesSharedCopiesAlone) {
  GCL_Pathname p = P("/a");
  GCL_Pathname copy = p;
  p.append_path(P("b"));
  EXPECT_EQ("/a", S(copy));
}

TEST(PathnameTest, AbsoluteOrRelative) {
  struct {
    const char* path;
    bool absolute;
  } cases[] = {{"", false}, {"/x", true}, {"x", false}, {"/", true}, {"./x", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.absolute, P(c.path).is_absolute()) << c.path;
    EXPECT_EQ(!c.absolute, P(c.path).is_relative()) << c.path;
  }
}

TEST(PathnameTest, DirnameAndBasename) {
  struct {
    const char *path, *dir, *leaf;
  } cases[] = {
      {"/a/b", "/a", "b"}, {"a/b/", "a", "b"}, {"b", ".", "b"},
      {"/b", "/", "b"},    {"/", "/", ""},      {"/a//b", "/a", "b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.dir, S(P(c.path).dirname())) << c.path;
    EXPECT_EQ(c.leaf, S(P(c.path).basename())) << c.path;
  }
}

TEST(PathnameTest, RefusedPathsGiveEmptyPathnames) {
  // The empty path is refused; so is a leaf too long for the 1024-byte buffers.
  std::string long_path = "/d/" + std::string(1100, 'x');
  for (const GCL_Pathname& p : {P(""), P(long_path.c_str())}) {
    EXPECT_EQ("", S(p.dirname()));
    EXPECT_EQ("", S(p.basename()));
    EXPECT_EQ("", S(p.absolute()));
    GCL_String host("keep");
    GCL_Pathname local = P("keep"), global = P("keep");
    p.components(host, local, global);
    EXPECT_EQ(0u, host.length());
    EXPECT_EQ("", S(local));
    EXPECT_EQ("", S(global));
  }
}

// Runs in a temporary working directory and goes back afterwards.
class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(buf, sizeof buf));
    old = buf;
    ASSERT_EQ(0, chdir(dir.path().c_str()));
    ASSERT_NE(nullptr, getcwd(buf, sizeof buf));
    here = buf;  // the temporary directory's own spelling
  }
  void TearDown() override { EXPECT_EQ(0, chdir(old.c_str())); }
  velo_test::TempDir dir;
  std::string old, here;
};

TEST_F(InTempDir, AbsoluteIsRelativeToTheWorkingDirectory) {
  ASSERT_EQ(0, mkdir("b", 0755));
  ASSERT_EQ(0, mkdir("b/c", 0755));
  dir.write("f", "");
  ASSERT_EQ(0, symlink("b/c", "l"));
  struct {
    const char* path;
    std::string expected;  // "" when the path is refused
  } cases[] = {
      {"f", here + "/f"},
      {"./b/../b//c/.", here + "/b/c"},
      {"b/c/../../f", here + "/f"},
      {"l", here + "/b/c"},  // links are resolved
      {".", here},
      {"/", "/"},
      {"missing", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, S(P(c.path).absolute())) << c.path;
}

TEST_F(InTempDir, ComponentsOfALocalPath) {
  ASSERT_EQ(0, mkdir("sub", 0755));
  char host[256] = {0};
  ASSERT_EQ(0, gethostname(host, sizeof host - 1));
  GCL_String h;
  GCL_Pathname local, global;
  P("sub").components(h, local, global);
  EXPECT_STREQ(host, h.c_str());
  EXPECT_EQ(here + "/sub", S(local));
  EXPECT_EQ(S(local), S(global));
}

TEST(PathnameTest, Separator) {
  EXPECT_STREQ("/", GCL_Pathname::separator());
  EXPECT_STREQ("/", GCL_Pathname::m_seperator.c_str());
  EXPECT_EQ('/', GCL_Pathname::m_seperator_char);
}

}  // namespace
