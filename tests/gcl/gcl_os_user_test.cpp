// Users: the current user from the effective uid whatever USER and LOGNAME
// say, lookups by name and SID in the system's database and in a test table,
// full names from the comment field, home directories, primary groups, the
// statuses of missing users and failing lookups, and case-sensitive equality.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "gcl_os_group.h"
#include "gcl_os_user.h"
#include "gcl_os_user_list.h"
#include "support/scoped_env.h"
#include "support/skip.h"
#include "sim_test.h"
#include "gcl_test_string.h"

namespace {

class UserTest : public ::testing::Test {
 protected:
  void TearDown() override { sim_test::reset(); }
  static void use_test_table() {
    sim_test::set_accounts(
        {{"alice", 5001, 6001, "Alice Liddell,Room 7,,", "/home/alice"},
         {"Alice", 5002, 6002, "", "/home/Alice"},
         {"bob", 5003, 6999, "Bob", "/home/bob"}},  // 6999: a primary group with no entry
        {{"wonder", 6001}, {"land", 6002}});
  }
};

TEST_F(UserTest, CurrentUserIsTheEffectiveOne) {
  struct passwd* pw = getpwuid(geteuid());
  ASSERT_NE(nullptr, pw);
  velo_test::ScopedEnv user("USER", "someone-else");
  velo_test::ScopedEnv logname("LOGNAME", "someone-else");
  GCL_Status st;
  st.set(5);
  GCL_OSUser me(st);
  EXPECT_EQ(0, st.value());
  EXPECT_EQ(pw->pw_name, S(me.user_name()));
}

TEST_F(UserTest, SystemUserByNameAndBySid) {
  struct passwd* pw = getpwuid(geteuid());
  ASSERT_NE(nullptr, pw);
  const std::string name = pw->pw_name;
  const unsigned uid = pw->pw_uid, gid = pw->pw_gid;
  GCL_Status st;
  GCL_OSUser by_name(st, GCL_String(name.c_str()));
  credutl_sid_s sid = by_name.sid(st);
  ASSERT_EQ(0, st.value());
  credutl_sid_s expected;
  sysutl_uid_to_usid(uid, &expected);
  EXPECT_EQ(0, memcmp(&expected, &sid, sizeof sid));
  GCL_OSUser by_sid(st, sid);
  EXPECT_EQ(0, st.value());
  EXPECT_TRUE(by_sid == by_name);

  GCL_OSGroup group = by_name.primary_group(st);
  EXPECT_EQ(0, st.value());
  credutl_sid_s group_sid = group.sid(st);
  sysutl_gid_to_gsid(gid, &expected);
  EXPECT_EQ(0, memcmp(&expected, &group_sid, sizeof group_sid));
}

TEST_F(UserTest, HomeDirectoryOfAnotherSystemUser) {
  // Any user other than the current one: the answer is the database's entry.
  setpwent();
  struct passwd* pw;
  std::string name, home;
  while ((pw = getpwent()) != nullptr)
    if (pw->pw_uid != geteuid() && pw->pw_dir && *pw->pw_dir) {
      name = pw->pw_name;
      home = pw->pw_dir;
      break;
    }
  endpwent();
  if (name.empty()) VELO_SKIP(second_account) << "no other user on this machine";
  GCL_Status st;
  EXPECT_EQ(home, S(GCL_OSUser(st, GCL_String(name.c_str())).home_dir(st)));
  EXPECT_EQ(0, st.value());
  GCL_String none = GCL_OSUser(st, GCL_String("no-such-user-here")).home_dir(st);
  EXPECT_EQ(GCL_STATUS_FAILURE, st.value());
  EXPECT_EQ(0u, none.length());
}

TEST_F(UserTest, TestTableLookups) {
  use_test_table();
  GCL_Status st;
  GCL_OSUser alice(st, GCL_String("alice"));
  EXPECT_EQ("Alice Liddell", S(alice.full_name()));
  EXPECT_EQ("", S(GCL_OSUser(st, GCL_String("Alice")).full_name()));
  EXPECT_EQ("", S(GCL_OSUser(st, GCL_String("nobody-known")).full_name()));
  EXPECT_EQ("wonder", S(alice.primary_group(st).group_name()));
  EXPECT_EQ(0, st.value());

  credutl_sid_s sid = GCL_OSUser(st, GCL_String("Alice")).sid(st);
  GCL_OSUser back(st, sid);
  EXPECT_EQ("Alice", S(back.user_name()));
  // Names that differ only in case are different users.
  EXPECT_TRUE(back != alice);
  EXPECT_FALSE(back == alice);
}

TEST_F(UserTest, MissingUsersAndFailingLookups) {
  use_test_table();
  GCL_Status st;
  GCL_OSUser ghost(st, GCL_String("ghost"));  // taking a name never fails
  EXPECT_EQ(0, st.value());
  EXPECT_EQ("ghost", S(ghost.user_name()));
  ghost.sid(st);
  EXPECT_EQ(GCL_STATUS_NOT_FOUND, st.value());
  GCL_OSGroup none = ghost.primary_group(st);
  EXPECT_EQ(GCL_STATUS_NOT_FOUND, st.value());
  EXPECT_EQ(0u, none.group_name().length());

  // The primary group's SID is found, but no group has that gid.
  GCL_OSGroup orphan = GCL_OSUser(st, GCL_String("bob")).primary_group(st);
  EXPECT_EQ(GCL_STATUS_FAILURE, st.value());
  EXPECT_EQ(0u, orphan.group_name().length());

  credutl_sid_s unknown, group_sid;
  sysutl_uid_to_usid(5999, &unknown);
  sysutl_gid_to_gsid(5001, &group_sid);  // a group's SID is no user's
  for (const credutl_sid_s& sid : {unknown, group_sid}) {
    GCL_Status s2;
    GCL_OSUser u(s2, sid);
    EXPECT_EQ(GCL_STATUS_FAILURE, s2.value());
    EXPECT_EQ(0u, u.user_name().length());
  }

  sim_test::fail("sysutl_*", 1, SYSUTL_LOOKUP_FAILED, "", sim_test::kForever);
  GCL_OSUser alice(st, GCL_String("alice"));
  alice.sid(st);
  EXPECT_EQ(GCL_STATUS_FAILURE, st.value());
  alice.primary_group(st);
  EXPECT_EQ(GCL_STATUS_FAILURE, st.value());
}

TEST_F(UserTest, EmptyUser) {
  GCL_OSUser nobody;
  EXPECT_EQ(0u, nobody.user_name().length());
  EXPECT_TRUE(nobody == GCL_OSUser());
  GCL_Status st;
  nobody.sid(st);
  EXPECT_EQ(GCL_STATUS_NOT_FOUND, st.value());
}

TEST_F(UserTest, ListsAndTheNilList) {
  EXPECT_EQ(0u, GCL_OSUserList::nil.Length());
  EXPECT_EQ(32u, GCL_OSUserList::nil.ChunkSize());
  GCL_Status st;
  GCL_OSUserList list(4);
  list.Append(GCL_OSUser(st, GCL_String("x")));
  list.Append(GCL_OSUser(st, GCL_String("y")));
  GCL_OSUserList other(2);
  KT_TDynamicCollection<GCL_OSUser, KT_CUnmanaged>& as_dynamic = other;
  as_dynamic = list;  // through the dynamic collection's virtual assignment
  ASSERT_EQ(2u, other.Length());
  EXPECT_EQ("y", S(other[1].user_name()));
  EXPECT_EQ(1, other.Location(GCL_OSUser(st, GCL_String("y"))));
}

}  // namespace
