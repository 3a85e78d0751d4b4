// Trigger-type definitions: operation bits at both ends of the range,
// operations out of range dropped, refused action kinds left out, the
// additive record assignment, arrays sized for long definitions, an
// exhausted storage area, and a seeded round trip through the stand-in.
#include <gtest/gtest.h>

#include <new>
#include <random>
#include <string>
#include <vector>

#include "libobj/rpo/rpo_test.h"
#include "rpo_status_codes.h"
#include "rpo_trigger_type_info.h"
#include "sim_test_attrs.h"
#include "sim_test_objects.h"
#include "sim_test_types.h"
#include "sim_test_vobs.h"
#include "support/self_assign.h"

namespace {

// Record assignment appends to the lists, so a definition that is to receive a record and be
// compared must start from this one, with its flags false, its kinds 0 and its lists nil.
RPO_TriggerTypeInfo empty_trigger_info() {
  return RPO_TriggerTypeInfo(false, false, 0, vob_trtype_obj_kind_s{0}, RPO_VobOperationList::nil,
                             RPO_TriggerTypeActionList::nil, GCL_OSUserList::nil,
                             RPO_TriggerTypeRestrictionList::nil);
}

// Keeps list order, so the comparison also shows in which order a record's bits are read back.
std::vector<int> ops_of(const RPO_TriggerTypeInfo& i) {
  std::vector<int> out;
  for (unsigned k = 0; k < i.operations().Length(); ++k) out.push_back(i.operations()[k]);
  return out;
}

// No vob is set up here, as most of these tests only convert between definitions and records; the
// round trip at the end adds its own.
class RpoTriggerTypeInfo : public RpoTest {};

TEST_F(RpoTriggerTypeInfo, ActionKindsAndRestrictions) {
  GCL_Status st;
  // 6 is the highest action kind accepted. With 7 the status reports the refusal and the kind
  // falls back to 0, but the text is kept. The next construction sets the same status back to ok,
  // so it must be checked after each one.
  RPO_TriggerTypeAction seven(st, 7, "x");
  EXPECT_EQ(st.value(), RPO_E_NOT_APPLICABLE);
  EXPECT_EQ(seven.kind(), 0);
  EXPECT_STREQ(seven.text().c_str(), "x");
  RPO_TriggerTypeAction six(st, 6, nullptr);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(six.kind(), 6);
  EXPECT_EQ(six.text().length(), 0u);

  // Both carry 1001, so the comparison can tell them apart only by their meta-type.
  RPO_TriggerTypeRestriction a(st, RPO_MetaType(VOB_MTYPE_LABEL_TYPE), 1001u),
      b(st, RPO_MetaType(VOB_MTYPE_BRANCH_TYPE), 1001u);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a == RPO_TriggerTypeRestriction(st, RPO_MetaType(VOB_MTYPE_LABEL_TYPE), 1001u));
  EXPECT_EQ(RPO_TriggerTypeActionList::nil.ChunkSize(), 32u);
  EXPECT_EQ(RPO_TriggerTypeRestrictionList::nil.Length(), 0u);
}

// What builds on a definition reaches its internal operations.
struct Definition : RPO_TriggerTypeInfo {
  Definition() : RPO_TriggerTypeInfo(empty_trigger_info()) {}
  using RPO_TriggerTypeInfo::clear_data;
};

TEST_F(RpoTriggerTypeInfo, ClearingKeepsOnlyTheKinds) {
  GCL_Status st;
  Definition d;
  d.SetGlobal(true);
  d.SetPrint(true);
  d.SetKind(3);
  d.SetObjectKind(vob_trtype_obj_kind_s{2});
  RPO_VobOperationList ops(4);
  ops.Append(5);
  d.SetOperations(ops);
  RPO_TriggerTypeActionList actions(4);
  actions.Append(RPO_TriggerTypeAction(st, 2, "exec"));
  d.SetActions(actions);
  RPO_TriggerTypeRestrictionList restrictions(4);
  restrictions.Append(RPO_TriggerTypeRestriction(st, RPO_MetaType(VOB_MTYPE_LABEL_TYPE), 9u));
  d.SetRestrictions(restrictions);
  GCL_OSUserList users(4);
  users.Append(GCL_OSUser());
  d.SetExcludes(users);

  // The two flags and the four lists are reset, but kind 3 and object kind 2 survive. Code that
  // reuses a cleared definition has to set both kinds itself.
  d.clear_data();
  EXPECT_FALSE(d.global());
  EXPECT_FALSE(d.print());
  EXPECT_EQ(d.kind(), 3);
  EXPECT_EQ(d.object_kind().value, 2u);
  EXPECT_EQ(d.operations().Length(), 0u);
  EXPECT_EQ(d.actions().Length(), 0u);
  EXPECT_EQ(d.restrictions().Length(), 0u);
  EXPECT_EQ(d.excludes().Length(), 0u);
  EXPECT_EQ(ops.Length(), 1u) << "the lists given are the caller's";
}

TEST_F(RpoTriggerTypeInfo, OperationBitsAtBothEndsAndOutOfRangeOnesDropped) {
  RPO_TriggerTypeInfo i = empty_trigger_info();
  RPO_VobOperationList ops(8);
  // 1 and 134 are the ends of the range, and 0 and 200 lie outside it. They are appended out of
  // order on purpose: the list read back below is ascending, since it is rebuilt from the bits.
  for (int n : {134, 1, 0, 200}) ops.Append(n);
  i.SetOperations(ops);
  vob_trtype_info_s rec{};
  stg_area_t area = STG_AREA_DEFAULT;
  i.GetInfo(rec, area);
  // Operation n is bit n - 1 of an array of 32-bit words. Operation 1 is bit 0 of word 0; for 134,
  // 133 = 4 * 32 + 5 gives bit 5 of word 4. Operation 200 would have been bit 199, in word 6,
  // which the loop below finds zero.
  EXPECT_EQ(rec.ops[0], 1u);
  EXPECT_EQ(rec.ops[4], 1u << 5);  // operation 134 is bit 133
  for (int w : {1, 2, 3, 5, 6, 7}) EXPECT_EQ(rec.ops[w], 0u) << w;
  RPO_TriggerTypeInfo back = empty_trigger_info();
  back = rec;
  // The record is freed before the definition is examined, so the definition must hold its own
  // copies and no pointers into the record.
  vob_trtype_free_info(&rec);
  EXPECT_EQ(ops_of(back), (std::vector<int>{1, 134}));
  EXPECT_EQ(sim_test::live_blocks(1), 0u);
}

TEST_F(RpoTriggerTypeInfo, ARecordAppendsAndLeavesRefusedActionsOut) {
  vob_trtype_action_s actions[] = {{2, const_cast<char*>("a")}, {9, const_cast<char*>("b")},
                                   {6, const_cast<char*>("c")}};
  char* users[] = {const_cast<char*>("carol")};
  vob_trtype_info_s rec{};
  // A flag in the record is a number, and a nonzero one such as 5 reads as true.
  rec.global = 5;
  rec.kind = 3;
  rec.obj_kind.value = 4;
  rec.action_count = 3;
  rec.actions = actions;
  rec.user_count = 1;
  rec.users = users;

  GCL_Status st;
  GCL_OSUserList two(4);
  two.Append(GCL_OSUser(st, "alice"));
  two.Append(GCL_OSUser(st, "bob"));
  RPO_TriggerTypeInfo i = empty_trigger_info();
  i.SetExcludes(two);
  // The flags and kinds are overwritten, whereas the lists grow: carol lands third, behind alice
  // and bob. Action "b" is dropped for its kind, 9, so "c" moves up to index 1.
  i = rec;
  EXPECT_TRUE(i.global());
  EXPECT_FALSE(i.print());
  EXPECT_EQ(i.kind(), 3);
  EXPECT_EQ(i.object_kind().value, 4u);
  ASSERT_EQ(i.actions().Length(), 2u);
  EXPECT_EQ(i.actions()[0].kind(), 2);
  EXPECT_EQ(i.actions()[1].kind(), 6);
  EXPECT_STREQ(i.actions()[1].text().c_str(), "c");
  ASSERT_EQ(i.excludes().Length(), 3u);
  EXPECT_STREQ(i.excludes()[0].user_name().c_str(), "alice");
  EXPECT_STREQ(i.excludes()[2].user_name().c_str(), "carol");

  RPO_TriggerTypeInfo copy(i);
  // Since assignments deal with whole lists, assigning to itself could empty or double them; the
  // lengths must stay 2 and 3.
  velo_test::assign_to_itself(copy);
  EXPECT_EQ(copy.actions().Length(), 2u);
  EXPECT_EQ(copy.excludes().Length(), 3u);
}

TEST_F(RpoTriggerTypeInfo, LongDefinitionsFitTheirBlocks) {
  GCL_Status st;
  RPO_TriggerTypeActionList actions(32);
  GCL_OSUserList users(32);
  RPO_TriggerTypeRestrictionList restrictions(32);
  for (int k = 0; k < 100; ++k) {
    // Taking k modulo 7 keeps the kinds within 0 to 6, so no action is refused and the count stays
    // 100.
    actions.Append(RPO_TriggerTypeAction(st, k % 7, ("action " + std::to_string(k)).c_str()));
    users.Append(GCL_OSUser(st, GCL_String(("user" + std::to_string(k)).c_str())));
    restrictions.Append(
        RPO_TriggerTypeRestriction(st, RPO_MetaType(VOB_MTYPE_LABEL_TYPE), unsigned(k)));
  }
  RPO_TriggerTypeInfo i(true, true, 1, vob_trtype_obj_kind_s{2}, RPO_VobOperationList::nil,
                        actions, users, restrictions);
  vob_trtype_info_s rec{};
  stg_area_t area = STG_AREA_DEFAULT;
  i.GetInfo(rec, area);
  ASSERT_EQ(rec.action_count, 100);
  // The last entry of each array is the one a block sized too small would lose or overrun, so
  // entry 99 is checked in all three.
  EXPECT_STREQ(rec.actions[99].text, "action 99");
  EXPECT_STREQ(rec.users[99], "user99");
  EXPECT_EQ(rec.restrictions[99].dbid, 99u);
  RPO_TriggerTypeInfo back = empty_trigger_info();
  back = rec;
  vob_trtype_free_info(&rec);
  EXPECT_EQ(back.actions().Length(), 100u);
  EXPECT_EQ(back.excludes().Length(), 100u);
  EXPECT_EQ(sim_test::live_blocks(1), 0u);
}

TEST_F(RpoTriggerTypeInfo, AnExhaustedAreaThrowsAndTheRecordStillFrees) {
  GCL_Status st;
  RPO_TriggerTypeActionList actions(4);
  actions.Append(RPO_TriggerTypeAction(st, 1, "a"));
  actions.Append(RPO_TriggerTypeAction(st, 1, "b"));
  RPO_TriggerTypeInfo i(false, false, 0, vob_trtype_obj_kind_s{0}, RPO_VobOperationList::nil,
                        actions, GCL_OSUserList::nil, RPO_TriggerTypeRestrictionList::nil);
  // Fails the first four storage calls one after the other, so GetInfo() stops at a different
  // point in each pass. The record starts zeroed, which lets the release tell the filled parts
  // from the rest; a block left behind would show in the count.
  for (long nth = 1; nth <= 4; ++nth) {
    sim_test::fail("stg_*", nth);
    vob_trtype_info_s rec{};
    stg_area_t area = STG_AREA_DEFAULT;
    EXPECT_THROW(i.GetInfo(rec, area), std::bad_alloc) << nth;
    vob_trtype_free_info(&rec);
    // Disarms the fault so that it cannot reach into the next pass.
    sim_test::clear_faults();
    EXPECT_EQ(sim_test::live_blocks(1), 0u) << nth;
  }
}

TEST_F(RpoTriggerTypeInfo, SeededRoundTripThroughTheStandIn) {
  tbs_uuid_s vob = sim_test::add_vob(sim_test::VobSpec{}).replica;
  vob_vob_h_t_struct* h = sim_test::vob_handle(vob);
  uint32_t type = sim_test::add_type(vob, VOB_MTYPE_TRIGGER_TYPE, "TT");
  std::mt19937 rng(17);
  for (int round = 0; round < 100; ++round) {
    GCL_Status st;
    RPO_VobOperationList ops(8);
    // Operations go in ascending order because they come back that way and the list comparison
    // below depends on order. At one in sixteen, about eight of the 134 are chosen per round.
    for (int n = 1; n <= 134; ++n)
      if (rng() % 16 == 0) ops.Append(n);
    RPO_TriggerTypeActionList actions(8);
    GCL_OSUserList users(8);
    RPO_TriggerTypeRestrictionList restrictions(8);
    // Between 0 and 3 entries per list, so empty lists are covered as well.
    for (int k = int(rng() % 4); k > 0; --k) {
      actions.Append(RPO_TriggerTypeAction(st, int(rng() % 7), std::to_string(rng()).c_str()));
      users.Append(GCL_OSUser(st, GCL_String(("u" + std::to_string(rng() % 100)).c_str())));
      restrictions.Append(
          RPO_TriggerTypeRestriction(st, RPO_MetaType(VOB_MTYPE_LABEL_TYPE), unsigned(rng())));
    }
    RPO_TriggerTypeInfo sent(rng() % 2, rng() % 2, int(rng() % 3),
                             vob_trtype_obj_kind_s{uint32_t(rng() % 3)}, ops, actions, users,
                             restrictions);
    vob_trtype_info_s rec{};
    stg_area_t area = STG_AREA_DEFAULT;
    sent.GetInfo(rec, area);
    vob_event_info_s ev{};
    ASSERT_EQ(vob_trtype_redefine(h, type, &rec, "", &ev), 0);
    // The same record variable receives the read below, which overwrites its pointers, so the
    // blocks built for sending must be released first.
    vob_trtype_free_info(&rec);
    ASSERT_EQ(vob_trtype_get_info(h, type, STG_AREA_DEFAULT, &rec), 0);
    RPO_TriggerTypeInfo got = empty_trigger_info();
    got = rec;
    vob_trtype_free_info(&rec);
    EXPECT_EQ(got.global(), sent.global());
    EXPECT_EQ(got.print(), sent.print());
    EXPECT_EQ(got.kind(), sent.kind());
    EXPECT_EQ(got.object_kind().value, sent.object_kind().value);
    EXPECT_TRUE(got.operations() == sent.operations()) << round;
    EXPECT_TRUE(got.actions() == sent.actions()) << round;
    EXPECT_TRUE(got.excludes() == sent.excludes()) << round;
    EXPECT_TRUE(got.restrictions() == sent.restrictions()) << round;
  }
  EXPECT_EQ(sim_test::live_blocks(1), 0u);
}

}  // namespace
