// Groups: the current group from the effective gid, lookups by name and SID
// against the system's database and against a test table, the status of a
// missing group or a failing lookup, and exact (case-sensitive) equality.
#include <gtest/gtest.h>

#include <grp.h>
#include <unistd.h>

#include <string>

#include "gcl_os_group.h"
#include "gcl_os_group_list.h"
#include "sim_test.h"
#include "gcl_test_string.h"

namespace {

class GroupTest : public ::testing::Test {
 protected:
  void TearDown() override { sim_test::reset(); }
};

TEST_F(GroupTest, CurrentGroupIsTheEffectiveOne) {
  struct group* gr = getgrgid(getegid());
  ASSERT_NE(nullptr, gr);
  GCL_Status st;
  st.set(7);
  GCL_OSGroup me(st);
  EXPECT_EQ(0, st.value());
  EXPECT_EQ(gr->gr_name, S(me.group_name()));
}

TEST_F(GroupTest, SystemGroupByNameAndBySid) {
  struct group* gr = getgrgid(getegid());
  ASSERT_NE(nullptr, gr);
  GCL_Status st;
  GCL_OSGroup by_name(st, GCL_String(gr->gr_name));
  credutl_sid_s sid = by_name.sid(st);
  ASSERT_EQ(0, st.value());
  credutl_sid_s expected;
  sysutl_gid_to_gsid(unsigned(gr->gr_gid), &expected);
  EXPECT_EQ(0, memcmp(&expected, &sid, sizeof sid));
  GCL_OSGroup by_sid(st, sid);
  EXPECT_EQ(0, st.value());
  EXPECT_TRUE(by_sid == by_name);
}

TEST_F(GroupTest, TestTableInPlaceOfTheSystem) {
  sim_test::set_accounts({}, {{"builders", 4100}, {"Builders", 4101}});
  GCL_Status st;
  credutl_sid_s sid = GCL_OSGroup(st, GCL_String("Builders")).sid(st);
  ASSERT_EQ(0, st.value());
  GCL_OSGroup back(st, sid);
  EXPECT_EQ("Builders", S(back.group_name()));
  EXPECT_TRUE(back != GCL_OSGroup(st, GCL_String("builders")));
  EXPECT_EQ(0, st.value());
}

TEST_F(GroupTest, MissingGroupsAndFailingLookups) {
  sim_test::set_accounts({}, {{"builders", 4100}});
  GCL_Status st;
  // Taking a name never looks it up.
  GCL_OSGroup nobody(st, GCL_String("no-such-group"));
  EXPECT_EQ(0, st.value());
  nobody.sid(st);
  EXPECT_EQ(GCL_STATUS_NOT_FOUND, st.value());

  credutl_sid_s unknown_gid, user_sid;
  sysutl_gid_to_gsid(4999, &unknown_gid);
  sysutl_uid_to_usid(4100, &user_sid);  // a user's SID is no group's
  for (const credutl_sid_s& sid : {unknown_gid, user_sid, CREDUTL_SID_DONTCARE}) {
    GCL_Status s2;
    GCL_OSGroup g(s2, sid);
    EXPECT_EQ(GCL_STATUS_FAILURE, s2.value());
    EXPECT_EQ(0u, g.group_name().length());
  }

  sim_test::fail("sysutl_*", 1, SYSUTL_LOOKUP_FAILED, "", sim_test::kForever);
  GCL_OSGroup(st, GCL_String("builders")).sid(st);
  EXPECT_EQ(GCL_STATUS_FAILURE, st.value());
}

TEST_F(GroupTest, CurrentGroupUnknownGives1001) {
  sim_test::set_accounts({}, {});  // the effective gid has no entry
  GCL_Status st;
  GCL_OSGroup me(st);
  EXPECT_EQ(GCL_STATUS_FAILURE, st.value());
  EXPECT_EQ(0u, me.group_name().length());
}

TEST_F(GroupTest, ListsCopyAndAssign) {
  GCL_Status st;
  GCL_OSGroupList list(8);
  list.Insert(GCL_OSGroup(st, GCL_String("a")));
  list.Insert(GCL_OSGroup(st, GCL_String("b")));
  GCL_OSGroupList copy(list);
  GCL_OSGroupList assigned(4);
  KT_TCollection<GCL_OSGroup>& as_base = assigned;
  as_base = list;  // through the collection's virtual assignment
  for (const GCL_OSGroupList* l : {&copy, &assigned}) {
    ASSERT_EQ(2u, l->Length());
    EXPECT_EQ("b", S((*l)[0].group_name()));
    EXPECT_EQ("a", S((*l)[1].group_name()));
  }
  EXPECT_EQ(-1, list.Location(GCL_OSGroup(st, GCL_String("A"))));
}

}  // namespace
