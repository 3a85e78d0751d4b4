// Tests of RPO_Vob (locks and access rights, rpo_vob_rep_access) and RPO_VobObserverList.
// Open VOBs: locks, access rights, the views that use a VOB, and the
// observers of all VOBs, checked on what reaches the VOB library.
#include <gtest/gtest.h>

#include <cstring>

#include "gcl_os_group.h"
#include "gcl_os_group_list.h"
#include "gcl_os_user.h"
#include "rpo_lock.h"
#include "rpo_status_codes.h"
#include "rpo_view_tag_list.h"
#include "vob_test_support.h"

namespace {

using namespace vob_test;

// Fixture for tests on one open VOB, vob_, judged by the arguments that reached the simulated
// library and the state it then holds. SetUp runs the base set-up first and then installs the
// accounts, so that uids 1001 and 1002 and gids 2001 to 2003 resolve to names.
class VobAccess : public RpoWorld<rpo_test::open_vob> {
 protected:
  void SetUp() override {
    RpoWorldTest::SetUp();
    sim_test::set_accounts({{"alice", 1001, 2001, "Alice", "/home/alice"},
                            {"bob", 1002, 2002, "Bob", "/home/bob"}},
                           {{"staff", 2001}, {"dev", 2002}, {"ops", 2003}});
  }
  static credutl_sid_s usid(unsigned uid) {
    credutl_sid_s s;
    sysutl_uid_to_usid(uid, &s);
    return s;
  }
  static credutl_sid_s gsid(unsigned gid) {
    credutl_sid_s s;
    sysutl_gid_to_gsid(gid, &s);
    return s;
  }
  // The status is checked after the append, so a name that does not resolve fails the test but
  // still takes its place in the list. EXPECT is used because gtest's ASSERT macros need a
  // function that returns void.
  static GCL_OSGroupList groups(std::initializer_list<const char*> names) {
    GCL_OSGroupList list(8);
    for (const char* n : names) {
      GCL_Status st;
      list.Append(GCL_OSGroup(st, GCL_String(n)));
      EXPECT_TRUE(st.is_ok()) << n;
    }
    return list;
  }
  // Compares the whole struct, unused bytes included, not just the id inside it.
  static bool same(const credutl_sid_s& a, const credutl_sid_s& b) {
    return memcmp(&a, &b, sizeof a) == 0;
  }
  // Indexes count from 0, with the handle first. A call recorded with fewer arguments makes at()
  // throw, which fails the test instead of reading past the end.
  std::string arg(const char* call, size_t i) { return sim_test::last_args(call).at(i); }
};

TEST_F(VobAccess, LockPassesNoArrayForNoUsersAndNoViewName) {
  std::vector<std::string> log;
  Recorder first(&log, "first"), second(&log, "second");
  // The order of attaching matters: the log at the end expects "first" before "second".
  Attached a(first), b(second);
  RPO_Lock lock;
  lock.set_creation_comment(GCL_String("for the release"));
  GCL_Status st;
  vob_.lock(st, lock, true);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // h, dbid, obsolete, flag, users, count, view, comment
  EXPECT_EQ(arg("vob_obj_lock", 2), "0");
  // The true given to lock() arrives here, as the flag; the obsolete argument before it stays 0.
  EXPECT_EQ(arg("vob_obj_lock", 3), "1");
  EXPECT_EQ(arg("vob_obj_lock", 4), "(null)");
  EXPECT_EQ(arg("vob_obj_lock", 5), "0");
  EXPECT_EQ(arg("vob_obj_lock", 6), "(null)");
  EXPECT_EQ(arg("vob_obj_lock", 7), "for the release");
  EXPECT_TRUE(sim_test::vob_lock(ids_.replica).locked);
  std::string me = vob_.replica_oid().str().c_str();
  // Comparing whole vectors checks order and number at once: one line for each observer.
  EXPECT_EQ(log, (std::vector<std::string>{"first locked " + me, "second locked " + me}));
}

TEST_F(VobAccess, LockWithUsersInAViewAndUnlock) {
  add_view("v1");
  // With a view set, its name must go along as the view argument of both the lock and the later
  // unlock.
  sim_test::set_set_view(std::string("v1"));
  std::vector<std::string> log;
  Recorder watcher(&log, "w");
  Attached a(watcher);
  GCL_StringList users(4);
  users.Append(GCL_String("alice"));
  users.Append(GCL_String("bob"));
  RPO_Lock lock;
  lock.set_excluded_users(users);
  GCL_Status st;
  vob_.lock(st, lock, false);
  ASSERT_TRUE(st.is_ok());
  EXPECT_EQ(arg("vob_obj_lock", 4), "alice,bob");
  EXPECT_EQ(arg("vob_obj_lock", 5), "2");
  EXPECT_EQ(arg("vob_obj_lock", 6), "v1");
  EXPECT_EQ(sim_test::vob_lock(ids_.replica).users, (std::vector<std::string>{"alice", "bob"}));

  vob_.unlock(st, GCL_String("done"));
  ASSERT_TRUE(st.is_ok());
  EXPECT_EQ(arg("vob_obj_unlock", 2), "v1");
  EXPECT_EQ(arg("vob_obj_unlock", 3), "done");
  EXPECT_FALSE(sim_test::vob_lock(ids_.replica).locked);
  EXPECT_EQ(log.size(), 2u);
  // rfind with position 0 is a starts-with test; the replica id after the prefix is not compared.
  EXPECT_EQ(log.back().rfind("w unlocked", 0), 0u);
}

TEST_F(VobAccess, ObserversHearOfAnyVobAndOnlyAfterSuccess) {
  add_vob("/vobs/b");
  GCL_Status st;
  // The watcher is not tied to a VOB, so a lock on this second one has to reach it as well.
  RPO_Vob other(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/b")));
  std::vector<std::string> log;
  Recorder watcher(&log, "w");
  Attached a(watcher);
  RPO_Lock lock;
  // The planned failure is used up by the next lock call, so the lock on the other VOB goes
  // through.
  sim_test::fail("vob_obj_lock");
  vob_.lock(st, lock, false);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_TRUE(log.empty());
  other.lock(st, lock, false);
  ASSERT_TRUE(st.is_ok());
  // The lock on vob_ failed above, so there is nothing to unlock, and this refusal must add no
  // line to the log either.
  vob_.unlock(st, GCL_String(""));
  EXPECT_EQ(st.value(), VOB_E_NOT_LOCKED);
  EXPECT_EQ(log, (std::vector<std::string>{"w locked " + std::string(other.replica_oid().str().c_str())}));
}

TEST_F(VobAccess, LockInfoOnAnUnlockedVobLeavesTheLockAlone) {
  RPO_Lock lock;
  lock.set_creation_comment(GCL_String("mine"));
  GCL_Status st;
  // A stale 9 shows that lock_info resets the status itself, unlike view_list, which leaves the
  // caller's value in place.
  st.set(9);
  vob_.lock_info(st, lock);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(str(lock.creation_comment()), "mine");
  EXPECT_EQ(sim_test::calls("vob_obj_get_lock"), 0);
}

TEST_F(VobAccess, LockInfoCopiesTheRecord) {
  sim_test::VobLock locked;
  locked.locked = true;
  // The record's flag has the opposite sense to the lock's: inconsistent set to true must read
  // back as is_consistent() false.
  locked.inconsistent = true;
  locked.users = {"alice", "bob"};
  sim_test::set_vob_lock(ids_.replica, locked);
  RPO_Lock lock;
  GCL_Status st;
  vob_.lock_info(st, lock);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  ASSERT_EQ(lock.excluded_users().Length(), 2u);
  EXPECT_EQ(str(lock.excluded_users()[1]), "bob");
  EXPECT_FALSE(lock.is_obsolete());
  EXPECT_FALSE(lock.is_consistent());
  EXPECT_EQ(lock.event().handle(), vob_.handle());
  EXPECT_NE(lock.event().dbid(), 0u);
  EXPECT_EQ(rpo_info_stg_area_refcount, 0);
  // The lock is still alive here while the area has no blocks left, so what it holds cannot live
  // in that area.
  EXPECT_EQ(sim_test::live_blocks(rpo_info_stg_area), 0u) << "emptied with the last holder";
}

TEST_F(VobAccess, AccessRightsReadTheOwnerRecord) {
  // The record lists the owner, the primary group and then the further groups; the last two must
  // come back as secondary groups.
  sim_test::set_vob_owner(ids_.replica, {usid(1001), gsid(2001), {gsid(2002), gsid(2003)}});
  GCL_Credentials credentials;
  GCL_Status st;
  vob_.access_rights(st, credentials);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(str(credentials.user().user_name()), "alice");
  EXPECT_EQ(str(credentials.primary_group().group_name()), "staff");
  EXPECT_EQ(credentials.secondary_groups().Length(), 2u);
}

TEST_F(VobAccess, EmptyCredentialsChangeNothingAndReadNoOwner) {
  GCL_Credentials none;
  GCL_Status st;
  vob_.set_access_rights(st, none);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // The old group list matters only when groups are to be replaced. With nothing set, the owner is
  // not looked up.
  EXPECT_EQ(sim_test::calls("vob_ob_get_vob_owner_sid"), 0);
  // h, owner, group, new, n_new, old, n_old
  EXPECT_EQ(arg("vob_ob_protectvob_scan", 1), "DONTCARE");
  EXPECT_EQ(arg("vob_ob_protectvob_scan", 2), "DONTCARE");
  EXPECT_EQ(arg("vob_ob_protectvob_scan", 3), "(null)");
  EXPECT_EQ(arg("vob_ob_protectvob_scan", 4), "0");
  EXPECT_EQ(arg("vob_ob_protectvob_scan", 5), "(null)");
  EXPECT_EQ(arg("vob_ob_protectvob_scan", 6), "0");
  // The protect call is still made once, although the scan was told to change nothing.
  EXPECT_EQ(sim_test::calls("vob_ob_protectvob"), 1);
}

TEST_F(VobAccess, NewGroupsForAnOwnerWithoutGroups) {
  // An owner with no further groups: the old list must be passed as null with count 0, next to a
  // new list of two.
  sim_test::set_vob_owner(ids_.replica, {usid(1001), gsid(2001), {}});
  std::vector<std::string> log;
  Recorder watcher(&log, "w");
  Attached a(watcher);
  GCL_Credentials credentials;
  GCL_Status st;
  // Only the user and the secondary groups are set. The primary group stays empty and so travels
  // as DONTCARE.
  credentials.set_user(GCL_OSUser(st, GCL_String("bob")));
  credentials.set_secondary_groups(groups({"dev", "ops"}));
  vob_.set_access_rights(st, credentials);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(arg("vob_ob_protectvob_scan", 2), "DONTCARE");
  EXPECT_EQ(arg("vob_ob_protectvob_scan", 5), "(null)");
  EXPECT_EQ(arg("vob_ob_protectvob_scan", 6), "0");
  EXPECT_EQ(arg("vob_ob_protectvob_scan", 4), "2");
  EXPECT_NE(arg("vob_ob_protectvob_scan", 3), "(null)");
  sim_test::VobOwner owner = sim_test::vob_owner(ids_.replica);
  EXPECT_TRUE(same(owner.user, usid(1002)));
  EXPECT_TRUE(same(owner.group, gsid(2001))) << "DONTCARE keeps the group";
  ASSERT_EQ(owner.groups.size(), 2u);
  EXPECT_TRUE(same(owner.groups[1], gsid(2003)));
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(VobAccess, ScanRoundsAndRefusals) {
  GCL_Credentials credentials;
  GCL_Status st;
  // An owner that cannot be read ends the change before any scan.
  credentials.set_secondary_groups(groups({"ops"}));
  vob_.set_access_rights(st, credentials);
  EXPECT_EQ(st.value(), RPO_E_FAILED) << "uid 0 is not among the accounts";
  EXPECT_EQ(sim_test::calls("vob_ob_protectvob_scan"), 0);
  sim_test::set_vob_owner(ids_.replica, {usid(1001), gsid(2001), {gsid(2002)}});
  credentials.set_primary_group(GCL_OSGroup(st, GCL_String("dev")));
  credentials.set_secondary_groups(groups({"ops"}));

  // The last argument sets the scan rounds: 3 leads to three scan calls, followed by a single
  // protect call.
  sim_test::set_protect_scan(ids_.replica, 4, 3);
  vob_.set_access_rights(st, credentials);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::calls("vob_ob_protectvob_scan"), 3) << "repeated while more";
  EXPECT_EQ(sim_test::calls("vob_ob_protectvob"), 1);

  std::vector<std::string> log;
  Recorder watcher(&log, "w");
  Attached a(watcher);
  // With 0 in place of the 4 above, the change is refused after the scan, so the protect count
  // stays at the 1 from before.
  sim_test::set_protect_scan(ids_.replica, 0, 1);
  vob_.set_access_rights(st, credentials);
  EXPECT_EQ(st.value(), RPO_E_PROTECTION_FAILED);
  EXPECT_EQ(sim_test::calls("vob_ob_protectvob"), 1);

  sim_test::set_protect_scan(ids_.replica, 1, 2);
  // Two rounds are planned so that a second one exists to fail: the first scan passes and the
  // error comes from the middle of the loop.
  sim_test::fail("vob_ob_protectvob_scan", 2);
  vob_.set_access_rights(st, credentials);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  sim_test::fail("vob_ob_get_vob_owner_sid");
  vob_.set_access_rights(st, credentials);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  sim_test::fail("vob_ob_protectvob");
  vob_.set_access_rights(st, credentials);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  // The watcher was attached after the one successful change, so the four failed ones since then
  // must have left the log empty.
  EXPECT_TRUE(log.empty());
}

TEST_F(VobAccess, ViewListOverThirtyThreeViewsWithOneUntagged) {
  for (int i = 0; i < 33; ++i) {
    tbs_uuid_s view{};
    // View 17 gets a fresh uuid that belongs to no view, so no tag can be found for it.
    if (i == 17) tbs_uuid_gen(&view);
    else view = add_view("v" + std::to_string(i)).uuid;
    sim_test::add_vob_view(ids_.replica, view);
  }
  for (bool ends_with_last : {false, true}) {
    sim_test::set_cursor_ends_with_last(ends_with_last);
    RPO_ViewTagList list(32);
    // An entry already in the list must be dropped: 33 views less the untagged one give 32, and a
    // kept entry would make 33.
    list.Append(RPO_ViewTag());
    GCL_Status st;
    vob_.view_list(st, list);
    EXPECT_EQ(st.value(), RPO_E_BAD_OBJECT);
    ASSERT_EQ(list.Length(), 32u);
    GCL_String name;
    // The untagged view leaves no gap. Index 17 holds v18, and the names after the bad view are
    // still delivered along with the error.
    list[17].tag(st, name);
    EXPECT_EQ(str(name), "v18");
  }
  EXPECT_GE(sim_test::calls("vob_ob_next_views"), 4);
}

TEST_F(VobAccess, ViewListKeepsAnOkStatusAndStopsOnAFailedBatch) {
  sim_test::add_vob_view(ids_.replica, add_view("v1").uuid);
  RPO_ViewTagList list(32);
  GCL_Status st;
  // view_list does not clear the status, so a caller has to reset it first to read the outcome, as
  // is done before the second listing.
  st.set(5);
  vob_.view_list(st, list);
  EXPECT_EQ(st.value(), 5) << "never set to ok";
  EXPECT_EQ(list.Length(), 1u);
  // The single view comes with the first batch, and the fault hits the request for the next one.
  sim_test::fail("vob_ob_next_views", 2);
  st.set(0);
  vob_.view_list(st, list);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  // The count covers both listings: the complete one adds no close call, the broken-off one adds
  // one.
  EXPECT_EQ(sim_test::calls("vob_ob_cursor_close"), 1) << "the open cursor is closed";
}

}  // namespace
