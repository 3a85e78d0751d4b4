// The stand-in's type objects: the supertype cursor, the manager walk,
// redefinitions that keep the supertype links a tree, meta-type refusals,
// and replica records released whatever the release answers.
#include <gtest/gtest.h>

#include <cstring>

#include "sim_test_fixture.h"
#include "sim_test_objects.h"
#include "sim_test_types.h"
#include "sim_test_vobs.h"
#include "stg.h"
#include "vob_type.h"

namespace {

// Exercises the type calls on a chain of three element types that SetUp builds from the top down,
// as each supertype field needs the id of a type already added: c_ derives from b_, b_ from a_,
// and a_ alone is given a manager. The tests climb that chain, try to relink it and read back what
// was stored, so that a refused call is checked for its side effects as well as its error.
class VobTypeStandIn : public sim_test::Fixture {
 protected:
  void SetUp() override {
    sim_test::Fixture::SetUp();
    ids_ = sim_test::add_vob(sim_test::VobSpec{});
    h_ = sim_test::vob_handle(ids_.replica);
    sim_test::TypeFacts root;
    root.manager = "m0";
    a_ = sim_test::add_type(ids_.replica, VOB_MTYPE_ELEMENT_TYPE, "a", root);
    sim_test::TypeFacts mid;
    mid.supertype = a_;
    b_ = sim_test::add_type(ids_.replica, VOB_MTYPE_ELEMENT_TYPE, "b", mid);
    sim_test::TypeFacts leaf;
    leaf.supertype = b_;
    c_ = sim_test::add_type(ids_.replica, VOB_MTYPE_ELEMENT_TYPE, "c", leaf);
  }
  sim_test::VobIds ids_;
  vob_vob_h_t_struct* h_ = nullptr;
  uint32_t a_ = 0, b_ = 0, c_ = 0;
};

TEST_F(VobTypeStandIn, SupertypesNearestFirstThenAnEmptyClosingCall) {
  vob_cursor_h_t_struct* cursor = nullptr;
  uint32_t super = 0;
  int count = -1;
  std::vector<uint32_t> seen;
  // The calls carry the cursor from one to the next, starting at null. From c_ they give b_, then
  // a_, then a count of 0 that ends the loop.
  for (;;) {
    ASSERT_EQ(vob_type_next_supertypes(h_, c_, &cursor, 1, &super, &count), 0);
    if (count == 0) break;
    ASSERT_NE(cursor, nullptr);
    seen.push_back(super);
  }
  // The closing call must leave the cursor null, since the calls below start new walks with the
  // same variable.
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(seen, (std::vector<uint32_t>{b_, a_}));
  // Asking for two ids at a time is refused, and the refusal must not spoil the cursor for the
  // next call, which closes at once because a_ has no supertype.
  EXPECT_EQ(vob_type_next_supertypes(h_, a_, &cursor, 2, &super, &count), VOB_E_BAD_ARGUMENT);
  EXPECT_EQ(vob_type_next_supertypes(h_, a_, &cursor, 1, &super, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(cursor, nullptr);
}

TEST_F(VobTypeStandIn, ManagerWalkAndRedefinitions) {
  char buf[64];
  uint32_t def = 0;
  // Neither c_ nor b_ was given a manager, so the walk climbs two links, and def names the type
  // that holds the name, not the one asked about.
  ASSERT_EQ(vob_type_find_mgr_name(h_, c_, &def, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "m0");
  EXPECT_EQ(def, a_);
  // "m0" needs 3 bytes with its terminator, one more than the 2 offered.
  EXPECT_EQ(vob_type_find_mgr_name(h_, c_, &def, 2, buf), VOB_E_TOO_LONG);

  vob_mergetype_s merge{1};
  // A supertype that derives from the type, the type itself, or no element
  // type would make a loop or a wrong link.
  for (uint32_t bad : {a_, c_, ids_.vob_dbid}) {
    // Accepting c_ here would close the ring a_, c_, b_, a_, and a walk up the supertypes would
    // never end.
    EXPECT_EQ(vob_eltype_redefine(h_, a_, nullptr, bad, VOB_GLOBALNESS_AS_IS, 0, 0, 0, 0, merge, "",
                                  nullptr),
              VOB_E_BAD_ARGUMENT);
  }
  EXPECT_EQ(sim_test::type_facts(ids_.replica, a_).supertype, 0u);
  // A supertype of 0 cuts c_ loose from b_, as the facts read back below confirm.
  ASSERT_EQ(
      vob_eltype_redefine(h_, c_, "own", 0, VOB_GLOBALNESS_LOCAL, 0, 0, 0, 1, merge, "", nullptr),
      0);
  sim_test::TypeFacts now = sim_test::type_facts(ids_.replica, c_);
  EXPECT_EQ(now.manager, "own");
  EXPECT_EQ(now.supertype, 0u);
  EXPECT_EQ(now.globalness, VOB_GLOBALNESS_LOCAL);
  EXPECT_TRUE(now.ptime);

  EXPECT_EQ(vob_lbtype_redefine(h_, a_, VOB_OCCURS_VER_PER_ELEM, VOB_GLOBALNESS_GLOBAL, 0,
                                VOB_MASTER_SHARED, "", nullptr),
            VOB_E_MTYPE);
  vob_occurs_t occ;
  EXPECT_EQ(vob_type_get_occurs(h_, ids_.vob_dbid, &occ), VOB_E_MTYPE);
  EXPECT_EQ(vob_type_get_occurs(nullptr, a_, &occ), VOB_E_BAD_HANDLE);
  EXPECT_EQ(vob_type_get_occurs(h_, 999999, &occ), VOB_E_NO_DBID);
}

TEST_F(VobTypeStandIn, PredefinedTypesAndReplicaRecords) {
  EXPECT_NE(sim_test::predefined_type(ids_.replica, VOB_MTYPE_ELEMENT_TYPE, "file"), 0u);
  EXPECT_NE(sim_test::predefined_type(ids_.replica, VOB_MTYPE_ELEMENT_TYPE, "directory"), 0u);
  EXPECT_NE(sim_test::predefined_type(ids_.replica, VOB_MTYPE_BRANCH_TYPE, "main"), 0u);
  // SetUp did add an element type "a", but as an ordinary type, so it must not pass for a
  // predefined one.
  EXPECT_EQ(sim_test::predefined_type(ids_.replica, VOB_MTYPE_ELEMENT_TYPE, "a"), 0u);

  sim_test::TypeFacts f;
  f.gateway = 3;
  f.filters = {{0, 1}, {2, 9}};
  uint32_t rp = sim_test::add_type(ids_.replica, VOB_MTYPE_REPLICA_TYPE, "rp", f);
  vob_rptype_info_s info{};
  ASSERT_EQ(vob_rptype_get_info(h_, rp, STG_AREA_DEFAULT, &info), 0);
  ASSERT_EQ(info.filter_count, 2);
  EXPECT_EQ(info.filters[1].kind, 2);
  EXPECT_EQ(info.filters[1].value, 9u);
  // Counted before the release, so that the 0 after it shows the block was really given back.
  EXPECT_EQ(sim_test::live_blocks(STG_AREA_DEFAULT), 1u);
  // A failing release still releases.
  EXPECT_EQ(vob_rptype_free_info(nullptr, &info), VOB_E_BAD_HANDLE);
  EXPECT_EQ(info.filters, nullptr);
  EXPECT_EQ(sim_test::live_blocks(STG_AREA_DEFAULT), 0u);

  // The record claims two filters but has no array; the two stored before must survive the
  // refusal.
  vob_rptype_info_s bad{0, 2, nullptr};
  EXPECT_EQ(vob_rptype_redefine(h_, rp, &bad, "", nullptr), VOB_E_BAD_ARGUMENT);
  EXPECT_EQ(sim_test::type_facts(ids_.replica, rp).filters.size(), 2u);
}

}  // namespace
