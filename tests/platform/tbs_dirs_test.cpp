// Product directories: VELO_HOME handling, the install root found without
// it, tails, and the buffer bound.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "tbs.h"

#include "sim_test_dirs.h"
#include "support/scoped_env.h"

namespace {

struct HomeCase {
  const char *home;  // null: unset
  const char *tail;
  std::string config;
};

TEST(TbsDirs, ConfigDirFollowsHomeAndTail) {
  const std::string installed = sim_test::default_install_root();
  const HomeCase cases[] = {
      {"/v", "%L/%T/%N%S", "/v/config/%L/%T/%N%S"},
      {"/v/", "/bitmaps", "/v/config/bitmaps"},
      {"/v//", nullptr, "/v/config"},
      {"/v", "", "/v/config"},
      {"/", "icon", "/config/icon"},
      {"", "x", installed + "/config/x"},
      {nullptr, "x", installed + "/config/x"},
  };
  for (const HomeCase &c : cases) {
    velo_test::ScopedEnv env("VELO_HOME", c.home);
    char buf[TBS_PRODUCT_DIR_MAX];
    EXPECT_EQ(tbs_product_ui_config_dir(buf, c.tail), buf);
    EXPECT_EQ(buf, c.config) << (c.home ? c.home : "(unset)");
  }
}

// Without VELO_HOME the root is the prefix the product was installed into:
// the library's directory less the install's library directory, or the
// program's less its program directory when the library is linked in.
TEST(TbsDirs, InstallRootIsThePrefixTheFileLiesBelow) {
  const struct {
    std::string path;
    const char *root;  // "": no install root there
  } cases[] = {
      {"/opt/velo/" VELO_INSTALL_LIBDIR "/libveloplatform.so.1.0.0.0", "/opt/velo"},
      {"/tmp/a prefix/" VELO_INSTALL_LIBDIR "/libveloplatform.so.1", "/tmp/a prefix"},
      {"/tmp/p/" VELO_INSTALL_BINDIR "/querant", "/tmp/p"},
      {"/" VELO_INSTALL_LIBDIR "/libveloplatform.so.1", "/"},
      {"/tmp/p/my" VELO_INSTALL_LIBDIR "/libveloplatform.so.1", ""},
      {"/tmp/p/" VELO_INSTALL_LIBDIR "/sub/libveloplatform.so.1", ""},
      {"/tmp/p/libexec/querant", ""},
      {"/querant", ""},
      {VELO_INSTALL_LIBDIR "/libveloplatform.so.1", ""},
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(sim_test::install_root_of(c.path), c.root) << c.path;
}

// This program loads the library from the build's own lib/: its root is the
// build directory, as an installed program's is its prefix.
TEST(TbsDirs, UnsetHomeIsWhereTheLibraryWasLoadedFrom) {
  char *build = realpath(VELO_BUILD_DIR, nullptr);
  ASSERT_NE(build, nullptr);
  std::string expected = build;
  free(build);
  if (std::string(VELO_INSTALL_LIBDIR) != "lib") expected = TBS_DEFAULT_HOME;
  EXPECT_EQ(sim_test::default_install_root(), expected);
  velo_test::ScopedEnv env("VELO_HOME", nullptr);
  char buf[TBS_PRODUCT_DIR_MAX];
  EXPECT_EQ(std::string(tbs_product_tool_dir(buf)), expected + "/bin");
}

TEST(TbsDirs, ToolAndUidDirs) {
  velo_test::ScopedEnv env("VELO_HOME", "/inst");
  char buf[TBS_PRODUCT_DIR_MAX];
  // Coop writes the tool directory behind a 20-character script prefix.
  memset(buf, 'x', 20);
  EXPECT_STREQ(tbs_product_tool_dir(buf + 20), "/inst/bin");
  EXPECT_EQ(std::string(buf, 20), std::string(20, 'x'));
  EXPECT_STREQ(tbs_product_ui_uid_dir(buf, nullptr), "/inst/lib/uid");
  EXPECT_STREQ(tbs_product_ui_uid_dir(buf, "a.uid"), "/inst/lib/uid/a.uid");
}

TEST(TbsDirs, ProductAndCommonDirsEndInSlashBeforeTheTail) {
  const HomeCase cases[] = {
      {"/inst", "", "/inst/"},
      {"/inst//", "doc/help/", "/inst/doc/help/"},
      {"/", nullptr, "/"},
  };
  for (const HomeCase &c : cases) {
    velo_test::ScopedEnv env("VELO_HOME", c.home);
    char buf[TBS_PRODUCT_DIR_MAX];
    EXPECT_EQ(tbs_product_dir(buf, c.tail), buf);
    EXPECT_EQ(buf, c.config) << c.home;
    EXPECT_EQ(tbs_product_common_dir(buf, c.tail), buf);
    EXPECT_EQ(std::string(buf), std::string(c.home[1] ? "/inst" : "") + "/common/" +
                                    (c.tail ? c.tail : ""));
  }
  // A tail beyond the buffer is cut at its last byte.
  velo_test::ScopedEnv env("VELO_HOME", "/inst");
  std::string tail(3000, 't');
  char buf[TBS_PRODUCT_DIR_MAX + 8];
  memset(buf, '#', sizeof buf);
  tbs_product_dir(buf, tail.c_str());
  EXPECT_EQ(strlen(buf), static_cast<size_t>(TBS_PRODUCT_DIR_MAX - 1));
  EXPECT_EQ(buf[TBS_PRODUCT_DIR_MAX], '#');
}

TEST(TbsDirs, OverlongHomeIsRefusedAndTailIsCut) {
  std::string home = "/" + std::string(TBS_VELO_HOME_MAX, 'h');
  velo_test::ScopedEnv env("VELO_HOME", home.c_str());
  char buf[TBS_PRODUCT_DIR_MAX + 16];
  EXPECT_EQ(std::string(tbs_product_tool_dir(buf)), sim_test::default_install_root() + "/bin");

  home.resize(TBS_VELO_HOME_MAX);  // exactly at the limit: taken
  velo_test::ScopedEnv at_limit("VELO_HOME", home.c_str());
  std::string tail(2000, 't');
  memset(buf, '#', sizeof buf);
  tbs_product_ui_config_dir(buf, tail.c_str());
  EXPECT_EQ(strlen(buf), static_cast<size_t>(TBS_PRODUCT_DIR_MAX - 1));
  EXPECT_EQ(buf[TBS_PRODUCT_DIR_MAX], '#');
  EXPECT_EQ(std::string(buf, home.size()), home);
}

}  // namespace
