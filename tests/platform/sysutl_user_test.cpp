// Login name and home directory of the stand-in: HOME answers for the
// process's own user only, and a directory that does not fit is refused
// rather than cut.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/skip.h"
#include "sysutl.h"
#include "sim_test.h"

namespace {

TEST(SysutlUser, HomeDirectoryOfOwnUserAndOthers) {
  const char *login = sysutl_myloginname();
  ASSERT_NE(login, nullptr);
  struct passwd *pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_STREQ(login, getpwuid(geteuid())->pw_name);

  velo_test::ScopedEnv home("HOME", "/some/where");
  char buf[1024];
  ASSERT_NE(sysutl_get_homedir(login, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "/some/where");
  EXPECT_EQ(sysutl_get_homedir(login, 11, buf), 0);  // 11 bytes hold 10 characters
  EXPECT_NE(sysutl_get_homedir(login, 12, buf), 0);
  EXPECT_EQ(sysutl_get_homedir("no-such-user-here", sizeof buf, buf), 0);
  {
    velo_test::ScopedEnv unset("HOME", nullptr);
    ASSERT_NE(sysutl_get_homedir(login, sizeof buf, buf), 0);
    EXPECT_EQ(std::string(buf), pw->pw_dir);
  }
  if (std::string(login) != "root") {
    ASSERT_NE(sysutl_get_homedir("root", sizeof buf, buf), 0);  // not HOME: another user
    EXPECT_NE(std::string(buf), "/some/where");
  }
}

TEST(SysutlUser, HomeDirectoryFaultAnswersNotFound) {
  velo_test::ScopedEnv home("HOME", "/some/where");
  char buf[1024] = "untouched";
  sim_test::fail("sysutl_get_homedir");
  EXPECT_EQ(sysutl_get_homedir(sysutl_myloginname(), sizeof buf, buf), 0);
  sim_test::clear_faults();
  EXPECT_STREQ(buf, "untouched");
  EXPECT_NE(sysutl_get_homedir(sysutl_myloginname(), sizeof buf, buf), 0);
}

// The login name is the effective user's, whatever the environment claims:
// it is recorded as the actor of what the process does.
TEST(SysutlUser, LoginNameIsTheEffectiveUser) {
  if (geteuid() != 0) VELO_SKIP(root) << "to take another effective uid";
  struct passwd *nobody = getpwnam("nobody");
  if (!nobody) VELO_SKIP(second_account) << "no user nobody";
  const uid_t uid = nobody->pw_uid;
  auto r = velo_test::run_in_child(
      [uid] {
        if (setresuid(0, uid, 0) != 0) _exit(3);
        const char *name = sysutl_myloginname();
        std::printf("%s", name ? name : "(null)");
      },
      {{"LOGNAME", "root"}, {"USER", "root"}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "nobody");
}

}  // namespace
