// Product directories: VELO_HOME handling, tails, and the buffer bound.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "tbs.h"

#include "support/scoped_env.h"

namespace {

struct HomeCase {
  const char *home;  // null: unset
  const char *tail;
  const char *config;
};

TEST(TbsDirs, ConfigDirFollowsHomeAndTail) {
  const HomeCase cases[] = {
      {"/v", "%L/%T/%N%S", "/v/config/%L/%T/%N%S"},
      {"/v/", "/bitmaps", "/v/config/bitmaps"},
      {"/v//", nullptr, "/v/config"},
      {"/v", "", "/v/config"},
      {"/", "icon", "/config/icon"},
      {"", "x", TBS_DEFAULT_HOME "/config/x"},
      {nullptr, "x", TBS_DEFAULT_HOME "/config/x"},
  };
  for (const HomeCase &c : cases) {
    velo_test::ScopedEnv env("VELO_HOME", c.home);
    char buf[TBS_PRODUCT_DIR_MAX];
    EXPECT_EQ(tbs_product_ui_config_dir(buf, c.tail), buf);
    EXPECT_STREQ(buf, c.config) << (c.home ? c.home : "(unset)");
  }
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
    EXPECT_STREQ(buf, c.config) << c.home;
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
  EXPECT_STREQ(tbs_product_tool_dir(buf), TBS_DEFAULT_HOME "/bin");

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
