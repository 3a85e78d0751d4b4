// Pattern expansion and absolute paths of the stand-in: names stay relative
// to the directory they were expanded in, no match gives the text back, and
// absolute paths that do not exist or do not fit are refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "fileutl.h"
#include "stg.h"
#include "support/scoped_env.h"
#include "support/tempdir.h"
#include "wild.h"

namespace {

std::string Glob(const char *text, const char *directory) {
  char *result = nullptr;
  if (wild_glob(text, directory, &result) != 0) return "<failed>";
  std::string out = result;
  stg_free(result);
  return out;
}

TEST(WildGlob, ExpandsRelativeToDirectory) {
  velo_test::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  dir.write("a1", "");
  dir.write("a2", "");
  dir.write("b", "");
  const char *d = dir.path().c_str();
  EXPECT_EQ(Glob("a*", d), "a1 a2");
  EXPECT_EQ(Glob("b", d), "b");
  EXPECT_EQ(Glob("c*", d), "c*");  // no match: the text itself
  EXPECT_EQ(Glob((dir.path() + "/b*").c_str(), "/elsewhere"), dir.path() + "/b");  // absolute
  velo_test::ScopedEnv home("HOME", d);
  EXPECT_EQ(Glob("~/b", "."), dir.path() + "/b");
}

TEST(FileutlAbspn, ResolvesExistingPathsThatFit) {
  velo_test::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  mkdir(dir.file("sub").c_str(), 0755);
  char buffer[4096];
  ASSERT_EQ(fileutl_abspn((dir.path() + "/sub/../sub/.").c_str(), buffer, sizeof buffer), 0);
  char real[4096];
  ASSERT_NE(realpath(dir.file("sub").c_str(), real), nullptr);
  EXPECT_STREQ(buffer, real);
  EXPECT_EQ(fileutl_abspn(dir.file("missing").c_str(), buffer, sizeof buffer), -1);
  EXPECT_EQ(fileutl_abspn(dir.file("sub").c_str(), buffer, strlen(real)), -1);  // no room for the end
}

}  // namespace
