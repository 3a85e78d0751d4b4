// Users, groups and credentials through the system's own lookup calls
// (getpwnam_r and kin), with a test user database put in place by
// nss_wrapper: the users and groups below exist only in tests/gcl/nss/.
#include <gtest/gtest.h>

#include <pwd.h>

#include <memory>
#include <string>

#include "gcl_credentials.h"
#include "gcl/gcl_test_string.h"

namespace {

// Looks up users and groups by name and by numeric id, and checks that both routes give the same
// credutl_sid_s. The expected ids are made with sysutl_uid_to_usid and sysutl_gid_to_gsid from
// numbers in the test database, such as user 4242 and group 4244. One GCL_Status is handed to call
// after call within a test, so its value is checked before the next step relies on it. The
// credentials test goes the other way, from a hand-made record to names.
TEST(NssUserTest, TheTestDatabaseIsInPlace) {
  // Guards the rest: without the wrapper these names are unknown.
  ASSERT_NE(nullptr, getpwnam("velotest")) << "nss_wrapper is not preloaded";
}

TEST(NssUserTest, UserFoundByNameAndById) {
  GCL_Status st;
  GCL_OSUser user(st, GCL_String("velotest"));
  credutl_sid_s sid = user.sid(st);
  ASSERT_EQ(0, st.value());
  credutl_sid_s expected;
  sysutl_uid_to_usid(4242, &expected);
  // The whole struct is compared byte for byte, so both routes must fill it alike, padding
  // included.
  EXPECT_EQ(0, memcmp(&expected, &sid, sizeof sid));
  EXPECT_EQ("velotest", S(GCL_OSUser(st, sid).user_name()));
  EXPECT_EQ(0, st.value());
  EXPECT_EQ("Velo Tester", S(user.full_name()));
  EXPECT_EQ("/home/velotest", S(user.home_dir(st)));
  EXPECT_EQ(0, st.value());
  EXPECT_EQ("velogrp", S(user.primary_group(st).group_name()));
  EXPECT_EQ(0, st.value());
  EXPECT_TRUE(GCL_OSUser(st, GCL_String("VeloTest")) != user);
}

TEST(NssUserTest, MissingUserAndGroup) {
  GCL_Status st;
  // The status is read only after sid(), so either the constructor or sid() may be what reports
  // the missing name.
  GCL_OSUser(st, GCL_String("nobody-in-the-test-db")).sid(st);
  EXPECT_EQ(GCL_STATUS_NOT_FOUND, st.value());
  GCL_OSGroup(st, GCL_String("no-such-test-group")).sid(st);
  EXPECT_EQ(GCL_STATUS_NOT_FOUND, st.value());
  credutl_sid_s sid;
  sysutl_uid_to_usid(4999, &sid);
  GCL_OSUser none(st, sid);
  // An unknown id answers FAILURE, where an unknown name answers NOT_FOUND; the object can still
  // be asked for its name, which is empty.
  EXPECT_EQ(GCL_STATUS_FAILURE, st.value());
  EXPECT_EQ(0u, none.user_name().length());
}

TEST(NssUserTest, GroupFoundByNameAndById) {
  GCL_Status st;
  credutl_sid_s sid = GCL_OSGroup(st, GCL_String("velo2")).sid(st);
  ASSERT_EQ(0, st.value());
  credutl_sid_s expected;
  sysutl_gid_to_gsid(4244, &expected);
  EXPECT_EQ(0, memcmp(&expected, &sid, sizeof sid));
  EXPECT_EQ("velo2", S(GCL_OSGroup(st, sid).group_name()));
}

TEST(NssUserTest, CredentialsOfATestUser) {
  credutl_sid_s user, group, groups[3];
  sysutl_uid_to_usid(4242, &user);
  sysutl_gid_to_gsid(4243, &group);
  sysutl_gid_to_gsid(4243, &groups[0]);
  sysutl_gid_to_gsid(4244, &groups[1]);
  sysutl_gid_to_gsid(4245, &groups[2]);
  credutl_sid_credentials_t* rec = credutl_alloc_credentials(&user, &group, 3, groups);
  ASSERT_NE(nullptr, rec);
  GCL_Status st;
  GCL_Credentials cred(st, *rec);
  // Freed before cred is read: the names below must not depend on the record.
  credutl_free_credentials(rec);
  ASSERT_EQ(0, st.value());
  EXPECT_EQ("velotest", S(cred.user().user_name()));
  EXPECT_EQ("velogrp", S(cred.primary_group().group_name()));
  const GCL_OSGroupList& list = cred.secondary_groups();
  ASSERT_EQ(3u, list.Length());
  // The list runs in reverse of groups[]: index 0 is 4245 and index 2 is 4243, which stays listed
  // although it is also the primary group.
  EXPECT_EQ("velo3", S(list[0].group_name()));
  EXPECT_EQ("velo2", S(list[1].group_name()));
  EXPECT_EQ("velogrp", S(list[2].group_name()));
}

}  // namespace
