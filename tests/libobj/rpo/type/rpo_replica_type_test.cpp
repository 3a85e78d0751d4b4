// Tests of RPO_ReplicaType, RPO_ReplicaTypeUpdate and RPO_ReplicaTypeInfo.
// Replica types: the definition's conversions (refused filter kinds left
// out, filters appended), the redefinition that sends the whole definition
// only when it was set, every library record released, and definitions
// that round-trip through the stand-in.
#include <gtest/gtest.h>

#include <new>
#include <random>

#include "rpo_replica_type.h"
#include "rpo_label_type_update.h"
#include "rpo_replica_type_list.h"
#include "libobj/rpo/rpo_test.h"

namespace {

// Expectations are written as plain integer vectors: list_of() builds the filter list an operation
// takes, and values() reads one back in list order, so a comparison checks order as well as
// content.
class RpoReplicaType : public RpoWorld<rpo_test::open_vob> {
 protected:
  // The status is local, so a handle that fails to build is reported here and leaves the status a
  // test checks later untouched.
  RPO_ReplicaType replica(uint32_t dbid) {
    GCL_Status st;
    RPO_ReplicaType t(st, vob(), dbid);
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    return t;
  }
  // Each filter is made with 0 as its first argument, the kind the record conversion keeps. The
  // round trip passes up to 11 values, more than the 4 given to the list.
  static RPO_VobFilterList list_of(const std::vector<uint32_t>& values) {
    RPO_VobFilterList l(4);
    for (uint32_t v : values) {
      GCL_Status st;
      l.Append(RPO_VobFilter(st, 0, v));
    }
    return l;
  }
  static std::vector<uint32_t> values(const RPO_VobFilterList& l) {
    std::vector<uint32_t> out;
    for (unsigned i = 0; i < l.Length(); ++i) out.push_back(l[i].value());
    return out;
  }
};

TEST_F(RpoReplicaType, ARecordsRefusedKindsAreLeftOut) {
  // The middle entry's kind, 5, is refused, so 22 is left out while 11 and 33 keep their order.
  vob_rptype_filter_s entries[] = {{0, 11}, {5, 22}, {0, 33}};
  vob_rptype_info_s record{42, 3, entries};
  RPO_ReplicaTypeInfo info(0, RPO_VobFilterList::nil);
  info = record;
  EXPECT_EQ(info.gateway_dbid(), 42u);
  EXPECT_EQ(values(info.filters()), (std::vector<uint32_t>{11, 33}));
  info = record;
  EXPECT_EQ(values(info.filters()), (std::vector<uint32_t>{11, 33, 11, 33})) << "appended";

  vob_rptype_info_s none{0, 0, nullptr};
  RPO_ReplicaTypeInfo empty(0, RPO_VobFilterList::nil);
  empty.GetInfo(none, STG_AREA_DEFAULT);
  EXPECT_EQ(none.filter_count, 0);
  EXPECT_EQ(none.filters, nullptr);
  info.clear_data();
  EXPECT_EQ(info.gateway_dbid(), 0u);
  EXPECT_TRUE(info.filters().IsEmpty());
}

TEST_F(RpoReplicaType, InfoAppendsAfterWhatIsHeld) {
  sim_test::TypeFacts f;
  f.gateway = 9;
  f.filters = {{0, 5}, {0, 6}};
  RPO_ReplicaType t = replica(add_type(VOB_MTYPE_REPLICA_TYPE, "rp", f));
  RPO_ReplicaTypeInfo held(0, list_of({1, 2}));
  GCL_Status st;
  // The type's filters go behind 1 and 2, but the gateway is overwritten, from 0 to 9. The call
  // counts below pair the library's reads with its releases.
  t.info(st, held);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(values(held.filters()), (std::vector<uint32_t>{1, 2, 5, 6}));
  EXPECT_EQ(held.gateway_dbid(), 9u);
  EXPECT_EQ(sim_test::calls("vob_rptype_free_info"), sim_test::calls("vob_rptype_get_info"));

  // A type without facts has gateway 0 and no filters. The part accessors replace what the caller
  // holds: 77 becomes 0, and the list holding 3 becomes empty, where info() would have kept the 3.
  RPO_ReplicaType bare = replica(add_type(VOB_MTYPE_REPLICA_TYPE, "bare"));
  unsigned int gateway = 77;
  bare.gateway_dbid(st, gateway);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(gateway, 0u);
  RPO_VobFilterList filters = list_of({3});
  bare.filters(st, filters);
  EXPECT_TRUE(filters.IsEmpty());

  // A failed read: the code, out untouched, nothing to release.
  long frees = sim_test::calls("vob_rptype_free_info");
  // The last argument, 3, matches the three reads below: info(), gateway_dbid() and filters().
  sim_test::fail("vob_rptype_get_info", 1, 3240, "", 3);
  t.info(st, held);
  EXPECT_EQ(st.value(), 3240);
  EXPECT_EQ(held.filters().Length(), 4u);
  t.gateway_dbid(st, gateway);
  EXPECT_EQ(gateway, 0u);
  t.filters(st, filters);
  EXPECT_TRUE(filters.IsEmpty());
  EXPECT_EQ(sim_test::calls("vob_rptype_free_info"), frees);

  // A success leaves an earlier failure in the status.
  st.set(3241);
  t.info(st, held);
  EXPECT_EQ(st.value(), 3241);
}

TEST_F(RpoReplicaType, RedefinitionSendsTheWholeDefinitionOnlyWhenSet) {
  sim_test::TypeFacts f;
  f.gateway = 9;
  f.filters = {{0, 5}};
  uint32_t d = add_type(VOB_MTYPE_REPLICA_TYPE, "rp", f);
  RPO_ReplicaType t = replica(d);
  GCL_Status st;

  RPO_ReplicaTypeUpdate master_only;
  master_only.SetMasterKind(VOB_MASTER_UNSHARED);
  master_only.SetComments("c");
  // Redefined() is true here although no gateway or filter was set, so it cannot tell whether a
  // definition must be sent. The master kind and the comment go out by other calls.
  ASSERT_TRUE(master_only.Redefined());
  t.update(st, master_only, "c");
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::calls("vob_rptype_redefine"), 0);
  EXPECT_EQ(sim_test::calls("vob_event_change_comment"), 1);

  // The type starts with gateway 9 and filter 5. Setting the gateway alone still sends a full
  // record, "7:0" being gateway 7 with no filters, so filter 5 is lost. A caller who wants to keep
  // the filters must set them too.
  RPO_ReplicaTypeUpdate gateway_only;
  gateway_only.SetGatewayDbid(7);
  t.update(st, gateway_only, "c");
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sent("vob_rptype_redefine")[0], "7:0");
  EXPECT_EQ(facts(d).gateway, 7u);
  EXPECT_TRUE(facts(d).filters.empty()) << "the whole definition is replaced";
  EXPECT_EQ(sim_test::calls("vob_rptype_free_info"), 1);

  RPO_ReplicaTypeUpdate both;
  both.SetFilters(list_of({4, 8}));
  both.SetGatewayDbid(3);
  sim_test::fail("vob_rptype_redefine", 1, 3242);
  t.update(st, both, "c");
  EXPECT_EQ(st.value(), 3242);
  // Gateway 3, then a count of 2, then the two filters as kind/value.
  EXPECT_EQ(sent("vob_rptype_redefine")[0], "3:2 0/4 0/8");
  EXPECT_EQ(sim_test::calls("vob_rptype_free_info"), 2) << "released whatever the code";

  sim_test::fail("vob_rptype_free_info", 1, 3243);
  // The status still holds 3242 on entry and must end ok: unlike info(), update() does not keep an
  // earlier failure.
  t.update(st, both, "c");
  EXPECT_TRUE(st.is_ok()) << "the release's answer is not read";
  EXPECT_EQ(facts(d).filters.size(), 2u);
}

TEST_F(RpoReplicaType, NoStorageSendsNothing) {
  uint32_t d = add_type(VOB_MTYPE_REPLICA_TYPE, "rp");
  RPO_ReplicaType t = replica(d);
  RPO_ReplicaTypeUpdate r;
  // One filter is enough to make the record need a storage block. That allocation fails before the
  // library is called, so the stored definition cannot be half changed.
  r.SetFilters(list_of({1}));
  sim_test::fail("stg_alloc", 1, 3244);
  GCL_Status st;
  EXPECT_THROW(t.body()->redefine(st, r, "c"), std::bad_alloc);
  EXPECT_EQ(sim_test::calls("vob_rptype_redefine"), 0);
}

TEST_F(RpoReplicaType, DefinitionsRoundTrip) {
  std::mt19937 random(20261214);
  RPO_ReplicaType t = replica(add_type(VOB_MTYPE_REPLICA_TYPE, "rp"));
  for (int round = 0; round < 50; ++round) {
    std::vector<uint32_t> want;
    // Lengths run from 0 to 11 and about a third of the gateways are 0, so empty definitions come
    // up too. The fixed seed repeats the same rounds on each run.
    for (int n = int(random() % 12); n > 0; --n) want.push_back(uint32_t(random()));
    uint32_t gateway = uint32_t(random() % 3 == 0 ? 0 : random());
    RPO_ReplicaTypeUpdate r;
    r.SetInfo(RPO_ReplicaTypeInfo(gateway, list_of(want)));
    GCL_Status st;
    t.update(st, r, "round");
    ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
    // Must start empty, because info() appends to the filters it is given.
    RPO_ReplicaTypeInfo back(0, RPO_VobFilterList::nil);
    t.info(st, back);
    ASSERT_TRUE(st.is_ok());
    EXPECT_EQ(back.gateway_dbid(), gateway) << round;
    EXPECT_EQ(values(back.filters()), want) << round;
  }
  EXPECT_EQ(sim_test::live_blocks(STG_AREA_DEFAULT), 0u);
}

TEST_F(RpoReplicaType, ListsAndRecordsConvert) {
  RPO_ReplicaTypeList list(2);
  list.Append(replica(add_type(VOB_MTYPE_REPLICA_TYPE, "a")));
  EXPECT_EQ(list.Length(), 1u);
  RPO_ReplicaTypeUpdate r;
  r.SetGatewayDbid(5);
  // Passing the base reference selects the conversion from a general update, which has to find the
  // replica definition and its mark again.
  RPO_ReplicaTypeUpdate copy(static_cast<const RPO_Update&>(r));
  EXPECT_EQ(copy.m_info.gateway_dbid(), 5u);
  EXPECT_TRUE(copy.Redefined());
  RPO_LabelTypeUpdate other;
  other.SetOccurs(VOB_OCCURS_VER_PER_ELEM);
  // A label-type update carries no replica definition, so the own mask stays 0, but the occurs
  // setting common to type updates comes across.
  RPO_ReplicaTypeUpdate from_label(other);
  EXPECT_EQ(from_label.m_own_change_mask, 0u);
  EXPECT_EQ(from_label.m_occurs, 1);
}

}  // namespace
