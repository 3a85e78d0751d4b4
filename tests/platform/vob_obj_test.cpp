// The stand-in's single objects: the event listing keeps the cursor
// protocol (newest first, the closing call carries nothing, no batch above
// 32), comment actions append, prepend or replace, protection leaves what
// it is told to leave, and a local type copy reports its global type's lock.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sim_test.h"
#include "sim_test_fixture.h"
#include "sim_test_objects.h"
#include "sim_test_vobs.h"
#include "stg.h"
#include "strutl.h"
#include "vob_obj.h"

namespace {

// Works on single objects in a VOB made anew for each test. A test seeds objects through sim_test,
// changes or reads them through the vob calls on h_, and compares the results with object_facts or
// with the record a call fills in. The type test adds a second VOB to hold the global type, and
// the last test only checks number formatting.
class VobObj : public sim_test::Fixture {
 protected:
  void SetUp() override {
    sim_test::Fixture::SetUp();
    vob_ = sim_test::add_vob(sim_test::VobSpec{}).replica;
    h_ = sim_test::vob_handle(vob_);
  }
  tbs_uuid_s vob_;
  vob_vob_h_t_struct* h_ = nullptr;
};

TEST_F(VobObj, EventListingKeepsTheCursorProtocol) {
  uint32_t d =
      sim_test::add_named_object(vob_, VOB_MTYPE_LABEL_TYPE, "REL1");  // its creation event
  std::vector<uint32_t> made;
  // With the creation event this makes 33, one more than a full batch, so the listing takes three
  // calls: 32, 1 and 0.
  for (int i = 0; i < 32; ++i) made.push_back(sim_test::add_object_event(vob_, d, {}));
  vob_cursor_h_t_struct* cursor = nullptr;
  // One place more than the limit, so a batch of 33 would still fit if it were not refused.
  uint32_t ids[33];
  int count = -1;
  EXPECT_EQ(vob_obj_next_evenths(h_, d, 0, &cursor, 33, ids, &count), VOB_E_BAD_ARGUMENT);
  EXPECT_EQ(cursor, nullptr);
  ASSERT_EQ(vob_obj_next_evenths(h_, d, 0, &cursor, 32, ids, &count), 0);
  EXPECT_EQ(count, 32);
  EXPECT_EQ(ids[0], made.back());  // newest first
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(vob_obj_next_evenths(h_, d, 0, &cursor, 32, ids, &count), 0);
  EXPECT_EQ(count, 1);  // the creation event
  ASSERT_EQ(vob_obj_next_evenths(h_, d, 0, &cursor, 32, ids, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

TEST_F(VobObj, CommentActions) {
  uint32_t d = sim_test::add_named_object(vob_, VOB_MTYPE_LABEL_TYPE, "REL1");
  sim_test::EventSpec spec;
  spec.comment = "mid";
  uint32_t ev = sim_test::add_object_event(vob_, d, spec);
  EXPECT_EQ(vob_event_change_comment(h_, ev, "+end", nullptr, VOB_COM_ACTN_APPEND), 0);
  EXPECT_EQ(vob_event_change_comment(h_, ev, "start+", nullptr, VOB_COM_ACTN_PREPEND), 0);
  // The two changes build on each other: "mid" becomes "mid+end", then "start+mid+end". The newest
  // event is at the front of the list.
  EXPECT_EQ(sim_test::object_facts(vob_, d).events.front().comment, "start+mid+end");
  EXPECT_EQ(vob_event_change_comment(h_, ev, "new", nullptr, VOB_COM_ACTN_REPLACE), 0);
  stg_area_t area = stg_create_area(256);
  vob_event_info_s info;
  ASSERT_EQ(vob_event_get_info(h_, ev, area, &info), 0);
  // The text is checked before the area that the record was filled from is deleted.
  EXPECT_STREQ(info.comment, "new");
  EXPECT_EQ(info.area, area);
  stg_delete_area(&area);
}

TEST_F(VobObj, ProtectionKeepsWhatItIsToldToKeep) {
  uint32_t d = sim_test::add_named_object(vob_, VOB_MTYPE_LABEL_TYPE, "REL1");
  credutl_sid_s u{}, g{};
  sysutl_uid_to_usid(4321, &u);
  sysutl_gid_to_gsid(99, &g);
  sim_test::set_object_owner(vob_, d, u, g);
  sim_test::set_object_mode(vob_, d, 0644);
  vob_event_info_s ev{};
  // The don't-care ids leave owner and group alone, and -1 leaves the mode alone, so the 0777
  // after it has no effect.
  ASSERT_EQ(vob_obj_protect_sid(h_, d, 0, 0, 0, &CREDUTL_SID_DONTCARE, &CREDUTL_SID_DONTCARE, -1,
                                0777, "", &ev),
            0);
  sim_test::ObjectFacts f = sim_test::object_facts(vob_, d);
  EXPECT_EQ(f.mode, 0644u);
  EXPECT_EQ(std::memcmp(&f.owner, &u, sizeof u), 0);
  // Here 0070 picks the bits to change and 0750 supplies them: 0644 keeps 0604, takes 0050 and
  // becomes 0654. The owner's id u is passed as the group because it differs from g, so the change
  // shows.
  ASSERT_EQ(vob_obj_protect_sid(h_, d, 0, 0, 0, &CREDUTL_SID_DONTCARE, &u, 0070, 0750, "", &ev),
            0);
  f = sim_test::object_facts(vob_, d);
  EXPECT_EQ(f.mode, 0654u);
  EXPECT_EQ(std::memcmp(&f.group, &u, sizeof u), 0);
  // The change of protection is itself recorded as the newest event.
  EXPECT_EQ(f.events.front().kind, VOB_EVKIND_MODIFICATION);
}

TEST_F(VobObj, LocalTypeReportsTheGlobalLock) {
  tbs_uuid_s admin = sim_test::add_vob(sim_test::VobSpec{}).replica;
  uint32_t global = sim_test::add_named_object(admin, VOB_MTYPE_ELEMENT_TYPE, "text");
  uint32_t local = sim_test::add_named_object(vob_, VOB_MTYPE_ELEMENT_TYPE, "text");
  sim_test::link_global_type(vob_, local, admin, global);
  vob_lock_info_s info;
  // The link alone is not a lock: while the global type is unlocked, the local one reports none.
  EXPECT_EQ(vob_obj_get_lock(h_, local, 0, STG_AREA_DEFAULT, &info), VOB_E_NOT_FOUND);
  sim_test::set_object_lock(admin, global, true, false, {"ann"});
  ASSERT_EQ(vob_obj_get_lock(h_, local, 0, STG_AREA_DEFAULT, &info), 0);
  ASSERT_EQ(info.count, 1);
  EXPECT_STREQ(info.users[0], "ann");
  // The caller frees the names first and then the array, since the names are reached through it.
  stg_free(info.users[0]);
  stg_free(info.users);
  uint32_t event = 0;
  // Only the lock itself is passed on. Its event stays with the global type, so a caller has to go
  // there through vob_type_find_gtype.
  EXPECT_EQ(vob_obj_find_eventh(h_, local, VOB_EVKIND_LOCK, &event), VOB_E_NOT_FOUND);
  vob_vob_h_t_struct* gh = nullptr;
  uint32_t gdbid = 0;
  ASSERT_EQ(vob_type_find_gtype(h_, local, &gh, &gdbid), 0);
  EXPECT_EQ(gh, sim_test::vob_handle(admin));
  // The id gdbid belongs to the admin VOB and is only valid together with gh, not with h_.
  EXPECT_EQ(vob_obj_find_eventh(gh, gdbid, VOB_EVKIND_LOCK, &event), 0);
}

TEST_F(VobObj, NumbersInTextForm) {
  // The largest 32-bit value must not turn negative. The second argument is the base and the third
  // a width: -1 adds no padding, while 4 fills "ff" with two blanks on the left.
  EXPECT_STREQ(strutl_u32tostr(4294967295u, 10, -1), "4294967295");
  EXPECT_STREQ(strutl_u32tostr(0, 10, -1), "0");
  EXPECT_STREQ(strutl_u32tostr(255, 16, 4), "  ff");
}

}  // namespace
