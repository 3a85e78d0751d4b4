// Tests of RPO_PerVobManager, RPO_AttributeManager, RPO_BranchManager, RPO_ElementManager,
// RPO_LabelManager, RPO_ReplicaManager, RPO_TriggerManager and RPO_HyperlinkManager's types.
// Type managers: listings (empty, obsolete types, a failure in the middle,
// a raise), creation by selector with the kind check, creation by name,
// deletion in the type's own VOB, and the fault paths of each call leaving
// no record block or cursor behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "libobj/rpo/rpo_test.h"
#include "pfm.h"
#include "rpo_attribute_manager.h"
#include "rpo_branch_manager.h"
#include "rpo_element_manager.h"
#include "rpo_hyperlink_manager.h"
#include "rpo_label_manager.h"
#include "rpo_msg_tables.h"
#include "rpo_named_obj.h"
#include "rpo_replica_manager.h"
#include "rpo_status_codes.h"
#include "rpo_trigger_manager.h"
#include "rpo_version.h"
#include "rpo_view_tag.h"
#include "rpo_vob_object.h"
#include "sim_test_views.h"
#include "sim_test_attrs.h"
#include "sim_test_elements.h"
#include "sim_test_types.h"
#include "vob_obj.h"

namespace {

using namespace rpo_test;

// Fixture over one open VOB. The tests seed objects through replica(), the simulator's side, and
// act through managers made from vob(), the client's side of the same VOB. Results are then read
// back from the simulator: its stored facts, call counts, last arguments, and live cursors and
// blocks. The VOB does not start empty: it already holds the main branch type and at least two
// element types, which the listing counts must allow for.
class RpoTypeManager : public RpoWorld<rpo_test::open_vob> {};

TEST_F(RpoTypeManager, NullAndCountedManagers) {
  EXPECT_TRUE(RPO_LabelManager().is_null());
  EXPECT_TRUE(RPO_TriggerManager().is_null());
  GCL_Status st;
  // A nonzero value is planted first, so an ok status afterwards shows that the constructor resets
  // it and does not merely leave it alone.
  st.set(9);
  RPO_TriggerManager m(st, vob());
  EXPECT_TRUE(st.is_ok());
  EXPECT_FALSE(m.is_null());
}

// A manager is null over no VOB: made without one, or over a VOB whose
// open failed; over the open VOB it is not. The same for all six.
template <class Manager>
void expect_null_without_a_vob(const RPO_Vob& open, const RPO_Vob& failed, const char* name) {
  // The expectations below share the same source lines for all the manager types, so the trace is
  // what tells which manager failed.
  SCOPED_TRACE(name);
  EXPECT_TRUE(Manager().is_null());
  EXPECT_TRUE(Manager().vob().body()->is_null());
  GCL_Status st;
  st.set(9);
  Manager over_open(st, open);
  EXPECT_TRUE(st.is_ok());
  EXPECT_FALSE(over_open.is_null());
  // The stale 9 is planted again. A manager over a VOB that failed to open still reports ok, so
  // callers have to ask is_null() to notice it.
  st.set(9);
  Manager over_failed(st, failed);
  EXPECT_TRUE(st.is_ok()) << "it cannot fail";
  EXPECT_TRUE(over_failed.is_null());
}

TEST_F(RpoTypeManager, EveryManagerIsNullWithoutAnOpenVob) {
  GCL_Status st;
  // With no count or code given, the plan applies to the next call and yields kPlannedFailure. The
  // constructor of the VOB below makes that call.
  sim_test::fail("vob_ob_get_wk_obj");
  RPO_Vob failed(st, sim_test::vob_handle(replica()));
  ASSERT_EQ(st.value(), sim_test::kPlannedFailure);
  ASSERT_TRUE(failed.body()->is_null());
  // The failed VOB must have a body distinct from the shared null one. Otherwise the checks below
  // would not show that a manager recognizes a null body by its state, and comparing pointers
  // would be enough to pass.
  ASSERT_NE(failed.body(), RPO_VobRep::null_instance()) << "a cleared body of its own";
  expect_null_without_a_vob<RPO_AttributeManager>(vob(), failed, "attribute");
  expect_null_without_a_vob<RPO_LabelManager>(vob(), failed, "label");
  expect_null_without_a_vob<RPO_BranchManager>(vob(), failed, "branch");
  expect_null_without_a_vob<RPO_ElementManager>(vob(), failed, "element");
  expect_null_without_a_vob<RPO_TriggerManager>(vob(), failed, "trigger");
  expect_null_without_a_vob<RPO_ReplicaManager>(vob(), failed, "replica");
}

TEST_F(RpoTypeManager, ListingsEmptyTheListAndLeaveObsoleteTypesOut) {
  GCL_Status st;
  RPO_LabelManager m(st, vob());
  RPO_LabelTypeList list(8);
  // A leftover entry put in on purpose. There are no label types yet, so a length of 0 after the
  // listing proves that the list is emptied before it is filled.
  list.Append(RPO_LabelType());
  m.label_types(st, list, true);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(list.Length(), 0u);

  uint32_t a = sim_test::add_type(replica(), VOB_MTYPE_LABEL_TYPE, "A");
  uint32_t b = sim_test::add_type(replica(), VOB_MTYPE_LABEL_TYPE, "B");
  // A branch type among the labels, to show that a listing keeps to its own kind. It must be
  // absent from the label counts and is the second entry of the branch listing below.
  sim_test::add_type(replica(), VOB_MTYPE_BRANCH_TYPE, "other");
  // Marks A obsolete. The last argument of label_types decides whether such types are included:
  // false gives only B, true gives A and then B, in the order they were created.
  sim_test::set_object_flags(replica(), a, sim_test::ObjectFlags{true});
  m.label_types(st, list, false);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  ASSERT_EQ(list.Length(), 1u);
  EXPECT_EQ(list[0].dbid(), b);
  m.label_types(st, list, true);
  ASSERT_EQ(list.Length(), 2u);
  EXPECT_EQ(list[0].dbid(), a);

  RPO_BranchManager branches(st, vob());
  RPO_BranchTypeList bl(4);
  branches.branch_types(st, bl, true);
  EXPECT_EQ(bl.Length(), 2u);  // main and other
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

TEST_F(RpoTypeManager, AFailureMidCursorKeepsWhatWasListed) {
  // Forty types are more than one cursor fetch returns. The first vob_ob_next_objs call delivers
  // 32, so a second is needed for the remaining 8, and that is the one made to fail below.
  for (int i = 0; i < 40; ++i)
    sim_test::add_type(replica(), VOB_MTYPE_TRIGGER_TYPE, "T" + std::to_string(i));
  GCL_Status st;
  RPO_TriggerManager m(st, vob());
  RPO_TriggerTypeList list(8);
  // The second argument picks which call fails, here the second fetch. The 32 types of the first
  // fetch stay in the list, the code reaches the caller and the cursor is still closed.
  sim_test::fail("vob_ob_next_objs", 2);
  m.trigger_types(st, list, true);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(list.Length(), 32u);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);

  // A handle that fails its meta-type check ends the listing as well.
  sim_test::fail("vob_obj_get_mtype", 5);
  m.trigger_types(st, list, true);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(list.Length(), 4u);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);

  // The same point in the listing, but the library raises instead of returning a code. The
  // exception passes through to the caller as pfm_unwind, so the cursor has to be closed during
  // unwinding, and the 32 types already listed remain.
  sim_test::raise_in("vob_ob_next_objs", 2, 77);
  EXPECT_THROW(m.trigger_types(st, list, true), pfm_unwind);
  EXPECT_EQ(list.Length(), 32u);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

TEST_F(RpoTypeManager, CreateBySelectorChecksTheKind) {
  GCL_Status st;
  RPO_LabelManager m(st, vob());
  RPO_LabelType out;
  // A selector that names a branch type is refused before the library is called: the create count
  // stays 0, one message row is printed, the message quotes the selector, and the output handle
  // remains null.
  m.create_label_type(st, sel("brtype:B1@vob:" + vob_tag()), VOB_OCCURS_VER_PER_ELEM,
                      VOB_GLOBALNESS_LOCAL, VOB_MASTER_SHARED, GCL_String("c"), out);
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_EQ(rows_of(_rpo_rpo_msg_table), (std::vector<int>{36}));
  EXPECT_NE(std::string(st.error_message().c_str()).find("brtype:B1"), std::string::npos);
  EXPECT_EQ(sim_test::calls("vob_lbtype_create"), 0);
  EXPECT_TRUE(out.is_null());

  // A selector without a kind prefix is accepted and taken as the manager's own kind. The library
  // receives the bare name as its second argument.
  m.create_label_type(st, sel("REL2"), VOB_OCCURS_VER_PER_ELEM, VOB_GLOBALNESS_LOCAL,
                      VOB_MASTER_SHARED, GCL_String("c"), out);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::last_args("vob_lbtype_create")[1], "REL2");
  // Starts at 0 so that the 1 checked below must have been written by occurs().
  vob_occurs_t occ = 0;
  out.occurs(st, occ);
  EXPECT_EQ(occ, 1);

  // The same name again: the library's code, the output as it was.
  unsigned before = out.dbid();
  m.create_label_type(st, sel("lbtype:REL2"), VOB_OCCURS_VER_PER_ELEM, VOB_GLOBALNESS_LOCAL,
                      VOB_MASTER_SHARED, GCL_String(), out);
  EXPECT_NE(st.value(), 0);
  EXPECT_EQ(out.dbid(), before);
}

TEST_F(RpoTypeManager, CreateEachKind) {
  GCL_Status st;
  RPO_AttributeManager am(st, vob());
  RPO_AttributeType at;
  // Checks that the definition survives the trip: the "3" given here is read back from the stored
  // facts as the default value.
  am.create_attribute_type(
      st, sel("attype:Size"), VOB_OCCURS_VER_PER_ELEM, VOB_GLOBALNESS_LOCAL, VOB_MASTER_SHARED,
      RPO_AttributeTypeInfo(1, "3", "0", true, nullptr, false, GCL_StringList::nil), GCL_String(),
      at);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(*sim_test::attype_facts(replica(), at.dbid()).def, "3");
  // "x" does not suit value type 1, so creation fails. The call count below stays at 1, from the
  // good type above, which shows the failure comes before vob_attype_create is reached.
  RPO_AttributeTypeInfo bad(1, "x", nullptr, false, nullptr, false, GCL_StringList::nil);
  am.create_attribute_type(st, sel("attype:Bad"), VOB_OCCURS_VER_PER_ELEM, VOB_GLOBALNESS_LOCAL,
                           VOB_MASTER_SHARED, bad, GCL_String(), at);
  EXPECT_NE(st.value(), 0);
  EXPECT_EQ(sim_test::calls("vob_attype_create"), 1);

  RPO_ElementManager em(st, vob());
  RPO_ElementType et;
  em.create_element_type(st, sel("eltype:text"), GCL_String("text_file"), 0u, VOB_GLOBALNESS_LOCAL,
                         true, GCL_String(), et);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::type_facts(replica(), et.dbid()).manager, "text_file");
  EXPECT_EQ(sim_test::last_args("vob_eltype_create")[9], "0");

  RPO_BranchManager bm(st, vob());
  RPO_BranchType bt;
  // As with labels, a name without a kind prefix is enough here; the manager supplies the kind.
  bm.create_branch_type(st, sel("dev"), VOB_OCCURS_VER_PER_BRANCH, VOB_GLOBALNESS_GLOBAL,
                        GCL_String(), bt);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();

  RPO_TriggerManager tm(st, vob());
  // The definition is built with the setters of an update record, and only its m_info is passed to
  // the create call. Print being true in the stored facts shows that it got through.
  RPO_TriggerTypeUpdate def;
  def.SetPrint(true);
  RPO_TriggerType tt;
  tm.create_trigger_type(st, GCL_String("pre_ci"), RPO_ViewTag(), def.m_info, GCL_String(), tt);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_TRUE(sim_test::trtype_facts(replica(), tt.dbid()).print);

  RPO_ReplicaManager rm(st, vob());
  RPO_ReplicaType rt;
  // Replica and trigger types are created from a plain name instead of a selector, so no kind
  // prefix is involved. The 9 in the info is read back as the gateway.
  rm.create_replica_type(st, GCL_String("site2"), 5u, RPO_ReplicaTypeInfo(9, RPO_VobFilterList::nil),
                         RPO_ViewTag(), GCL_String(), rt);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::type_facts(replica(), rt.dbid()).gateway, 9u);
  // Checked once at the end, so it covers all the creates above, including the attribute type that
  // failed.
  EXPECT_EQ(sim_test::live_blocks(1), 0u);
}

TEST_F(RpoTypeManager, DeletionHappensInTheTypesOwnVob) {
  sim_test::VobIds other = sim_test::add_vob(sim_test::VobSpec{"/vobs/other", {}});
  GCL_Status st;
  // The manager below is made over the fixture's VOB while the type lives in this one. Deletion
  // must follow the type's handle, not the manager's.
  RPO_Vob other_vob(st, sim_test::vob_handle(other.replica));
  uint32_t foreign = sim_test::add_type(other.replica, VOB_MTYPE_LABEL_TYPE, "F");
  RPO_LabelType t(st, other_vob, foreign);
  ASSERT_TRUE(st.is_ok());
  RPO_LabelManager m(st, vob());
  m.delete_label_type(st, t, false, GCL_String("gone"));
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // The first argument of the delete is compared with that of the latest meta-type read, a call
  // made when a type handle over the other VOB is constructed. Had the manager's own VOB been
  // used, the two would differ.
  EXPECT_EQ(sim_test::last_args("vob_lbtype_delete")[0],
            sim_test::last_args("vob_obj_get_mtype")[0]);
  GCL_Status again;
  // Constructing a handle reads the object, so a failure here shows that the type is gone from the
  // other VOB.
  RPO_LabelType gone(again, other_vob, foreign);
  EXPECT_NE(again.value(), 0);
  RPO_LabelManager other_manager(st, other_vob);
  RPO_LabelType reborn;
  // The name F can be taken again once its type has been deleted.
  other_manager.create_label_type(st, sel("lbtype:F"), VOB_OCCURS_VER_PER_ELEM,
                                  VOB_GLOBALNESS_LOCAL, VOB_MASTER_SHARED, GCL_String(), reborn);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();

  // A type in use needs the force flag.
  uint32_t at = sim_test::add_type(replica(), VOB_MTYPE_ATTRIBUTE_TYPE, "A");
  sim_test::set_attype(replica(), at, rpo_test::attype_of(VOB_VTYPE_INTEGER));
  // The label type L carries an attribute of type A with value 1. That is the use which makes the
  // delete without force fail; the same delete with force then succeeds on the same handle.
  sim_test::add_attr(replica(), add_named(VOB_MTYPE_LABEL_TYPE, "L"), {at, 1, "1"});
  RPO_AttributeManager am(st, vob());
  RPO_AttributeType a(st, vob(), at);
  am.delete_attribute_type(st, a, false, GCL_String());
  EXPECT_NE(st.value(), 0);
  am.delete_attribute_type(st, a, true, GCL_String());
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
}

TEST_F(RpoTypeManager, ElementAndReplicaListings) {
  GCL_Status st;
  RPO_ElementManager em(st, vob());
  RPO_ElementTypeList elements(8);
  em.element_types(st, elements, true);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // The number of predefined types is measured and not assumed beyond a minimum of two. The new
  // type is expected last: with 2 predefined types it would be at index 2 in a list of 3.
  const unsigned predefined = elements.Length();
  EXPECT_GE(predefined, 2u) << "file and directory";
  uint32_t mine = sim_test::add_type(replica(), VOB_MTYPE_ELEMENT_TYPE, "mine");
  sim_test::set_object_flags(replica(), mine, sim_test::ObjectFlags{true});
  em.element_types(st, elements, true);
  ASSERT_EQ(elements.Length(), predefined + 1);
  EXPECT_EQ(elements[predefined].dbid(), mine);
  em.element_types(st, elements, false);
  EXPECT_EQ(elements.Length(), predefined) << "the obsolete one left out";

  RPO_ReplicaManager rm(st, vob());
  RPO_ReplicaTypeList replicas(8);
  replicas.Append(RPO_ReplicaType());
  rm.replica_types(st, replicas, true);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  const unsigned before = replicas.Length();
  uint32_t site = sim_test::add_type(replica(), VOB_MTYPE_REPLICA_TYPE, "site2");
  // The same list is reused, so the expected length also shows that it was emptied. If entries
  // were only appended, a first listing of 1 type would be followed by a length of 3 instead of 2.
  rm.replica_types(st, replicas, false);
  ASSERT_EQ(replicas.Length(), before + 1);
  EXPECT_EQ(replicas[before].dbid(), site);

  // Obsolete types are asked to be left out here, which is what brings vob_obj_get_obsolete into
  // the listing. Each fault is armed separately for the two managers because the first listing
  // uses it up.
  for (const char* call : {"vob_ob_next_objs", "vob_obj_get_obsolete"}) {
    sim_test::fail(call);
    em.element_types(st, elements, false);
    EXPECT_EQ(st.value(), sim_test::kPlannedFailure) << call;
    sim_test::fail(call);
    rm.replica_types(st, replicas, false);
    EXPECT_EQ(st.value(), sim_test::kPlannedFailure) << call;
  }
  // The last round failed the obsolete check on the first replica type, which stays in the list.
  // This differs from a failed meta-type check, where the type concerned is not kept.
  EXPECT_EQ(replicas.Length(), 1u) << "a type whose check failed is kept, then the listing ends";
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

// Each manager's delete: the type gone from its VOB with the flags and
// view passed on, and the library's refusal passed back.
TEST_F(RpoTypeManager, DeleteEachKind) {
  // Makes v1 the set view. The trigger and replica deletes take no view argument, so the v1
  // expected among their arguments can only come from here.
  add_view("v1");
  sim_test::set_set_view(std::string("v1"));
  GCL_Status st;
  RPO_ElementManager em(st, vob());
  RPO_BranchManager bm(st, vob());
  RPO_TriggerManager tm(st, vob());
  RPO_ReplicaManager rm(st, vob());
  struct Row {
    int mtype;
    const char* call;
    // Builds the handle from a dbid and deletes through it with one status. The handle is
    // constructed before the delete begins, so what the caller sees at the end is the delete's
    // result.
    std::function<void(GCL_Status&, uint32_t)> remove;
    std::vector<std::pair<size_t, std::string>> args;  // position, text
  } rows[] = {
      {13, "vob_eltype_delete",
       [&](GCL_Status& s, uint32_t d) {
         // Positions count from 0 in the recorded arguments. Position 1 is the dbid, checked for
         // every row below; here force arrives as "1" at 2 and the comment at 4.
         em.delete_element_type(s, RPO_ElementType(s, vob(), d), true, GCL_String("el"));
       },
       {{2, "1"}, {4, "el"}}},
      {14, "vob_brtype_delete",
       [&](GCL_Status& s, uint32_t d) {
         bm.delete_branch_type(s, RPO_BranchType(s, vob(), d), false, GCL_String("br"));
       },
       {{2, "0"}, {4, "br"}}},
      {17, "vob_trtype_delete",
       [&](GCL_Status& s, uint32_t d) {
         // The three flags true, false, true arrive as 1, 0, 1 at positions 2, 3 and 5, with the
         // view tag between them at 4 and the comment last at 6.
         tm.delete_trigger_type(s, RPO_TriggerType(s, vob(), d), true, false, true,
                                GCL_String("tr"));
       },
       {{2, "1"}, {3, "0"}, {4, "v1"}, {5, "1"}, {6, "tr"}}},
      {18, "vob_rptype_delete",
       [&](GCL_Status& s, uint32_t d) {
         // Here the view tag comes directly after the force flag, at position 3, and the comment
         // follows at 4.
         rm.delete_replica_type(s, RPO_ReplicaType(s, vob(), d), false, GCL_String("rp"));
       },
       {{2, "0"}, {3, "v1"}, {4, "rp"}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.call);
    uint32_t gone = sim_test::add_type(replica(), r.mtype, std::string("gone_") + r.call);
    r.remove(st, gone);
    ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
    std::vector<std::string> sent = sim_test::last_args(r.call);
    EXPECT_EQ(sent.at(1), std::to_string(gone));
    // at() throws on a position that does not exist, so a call recorded with too few arguments
    // fails the test instead of reading past the end.
    for (const auto& a : r.args) EXPECT_EQ(sent.at(a.first), a.second) << a.first;
    GCL_Status again;
    // RPO_VobObject is used because it suits every kind in the table. Reading the obsolete flag
    // needs the object to exist, so an error shows it is gone and, further down, an ok status
    // shows it is still there.
    RPO_VobObject(again, vob(), gone).is_obsolete(again);
    EXPECT_NE(again.value(), 0) << "no longer in the VOB";

    uint32_t kept = sim_test::add_type(replica(), r.mtype, std::string("kept_") + r.call);
    // The refusal is tried on a second object, since the first no longer exists. The library's
    // 3456 must come back unchanged and the type must still be readable.
    sim_test::fail(r.call, 1, 3456);
    r.remove(st, kept);
    EXPECT_EQ(st.value(), 3456);
    GCL_Status still;
    RPO_VobObject(still, vob(), kept).is_obsolete(still);
    EXPECT_TRUE(still.is_ok()) << still.error_message().c_str();
  }
}

TEST_F(RpoTypeManager, TriggerAndReplicaDeletesWithoutAViewSendNothing) {
  // No set view is established in this test, unlike the one above. Both deletes must then fail
  // before reaching the library, which the call counts of 0 confirm, even with force.
  GCL_Status st;
  RPO_TriggerType t(st, vob(), sim_test::add_type(replica(), VOB_MTYPE_TRIGGER_TYPE, "T"));
  RPO_TriggerManager m(st, vob());
  m.delete_trigger_type(st, t, true, false, false, GCL_String());
  EXPECT_NE(st.value(), 0);
  EXPECT_EQ(sim_test::calls("vob_trtype_delete"), 0);

  // Clears the trigger's failure so that the replica half starts from an ok status.
  st.set_ok();
  RPO_ReplicaType r(st, vob(), sim_test::add_type(replica(), VOB_MTYPE_REPLICA_TYPE, "R"));
  RPO_ReplicaManager rm(st, vob());
  rm.delete_replica_type(st, r, true, GCL_String());
  EXPECT_NE(st.value(), 0);
  EXPECT_EQ(sim_test::calls("vob_rptype_delete"), 0);
}

// Every named kind made, deleted and made again by the same name, and the
// name taken while the type holds it: deleted with force, after a delete
// that failed, and after a rename, which frees the old name and takes the
// new one. A deleted type leaves no name, facts or uses behind, so the
// second one is made and then deleted without force.
TEST_F(RpoTypeManager, EveryKindIsMadeAgainByTheNameOfADeletedOne) {
  add_view("v1");
  sim_test::set_set_view(std::string("v1"));
  GCL_Status st;
  RPO_LabelManager lm(st, vob());
  RPO_BranchManager bm(st, vob());
  RPO_ElementManager em(st, vob());
  RPO_AttributeManager am(st, vob());
  RPO_HyperlinkManager hm(st, vob());
  RPO_TriggerManager tm(st, vob());
  RPO_ReplicaManager rm(st, vob());
  // A version of an element, to carry labels.
  const uint32_t element = sim_test::add_element(replica(), vob_tag() + "/named.c", false, 1);
  // Labels are attached to a version, so the latest one on the element's main branch is looked up
  // once here and shared by the label row's use and uses.
  const uint32_t version =
      sim_test::latest_version(replica(), sim_test::main_branch(replica(), element));
  // make: the new type's dbid, 0 on failure; remove: delete it; use (when
  // given): puts the type to use, and uses: the uses still found, after a
  // delete with force none.
  struct Row {
    const char* kind;
    const char* delete_call;
    // Each make declares its own handle inside the lambda. A failed create leaves the output
    // handle as it was, so only a fresh null handle guarantees that the returned dbid is 0 on
    // failure.
    std::function<uint32_t(GCL_Status&, const std::string& name)> make;
    std::function<void(GCL_Status&, uint32_t, bool force)> remove;
    // Empty unless a row supplies it. Only the label row does, so callers must test use and uses
    // before calling them; calling an empty std::function throws.
    std::function<void(uint32_t)> use = nullptr;
    std::function<unsigned(GCL_Status&)> uses = nullptr;
  } rows[] = {
      {"lbtype", "vob_lbtype_delete",
       [&](GCL_Status& s, const std::string& name) {
         RPO_LabelType t;
         lm.create_label_type(s, sel("lbtype:" + name), VOB_OCCURS_VER_PER_ELEM,
                              VOB_GLOBALNESS_LOCAL, VOB_MASTER_SHARED, GCL_String(), t);
         return t.dbid();
       },
       [&](GCL_Status& s, uint32_t d, bool force) {
         lm.delete_label_type(s, RPO_LabelType(s, vob(), d), force, GCL_String());
       },
       [&](uint32_t d) { sim_test::add_label(replica(), version, d); },
       [&](GCL_Status& s) {
         RPO_LabelTypeList labels(4);
         // Reads the labels from the version's side, not through the type, so a label left behind
         // by a deleted type would still be counted.
         RPO_Version(s, vob(), version).labels(s, labels, -1);
         return labels.Length();
       }},
      {"brtype", "vob_brtype_delete",
       [&](GCL_Status& s, const std::string& name) {
         RPO_BranchType t;
         bm.create_branch_type(s, sel("brtype:" + name), VOB_OCCURS_VER_PER_BRANCH,
                               VOB_GLOBALNESS_LOCAL, GCL_String(), t);
         return t.dbid();
       },
       [&](GCL_Status& s, uint32_t d, bool force) {
         bm.delete_branch_type(s, RPO_BranchType(s, vob(), d), force, GCL_String());
       }},
      {"eltype", "vob_eltype_delete",
       [&](GCL_Status& s, const std::string& name) {
         RPO_ElementType t;
         em.create_element_type(s, sel("eltype:" + name), GCL_String("text_file"), 0u,
                                VOB_GLOBALNESS_LOCAL, false, GCL_String(), t);
         return t.dbid();
       },
       [&](GCL_Status& s, uint32_t d, bool force) {
         em.delete_element_type(s, RPO_ElementType(s, vob(), d), force, GCL_String());
       }},
      {"attype", "vob_attype_delete",
       [&](GCL_Status& s, const std::string& name) {
         RPO_AttributeType t;
         am.create_attribute_type(
             s, sel("attype:" + name), VOB_OCCURS_VER_PER_ELEM, VOB_GLOBALNESS_LOCAL,
             VOB_MASTER_SHARED,
             RPO_AttributeTypeInfo(1, "3", "0", true, nullptr, false, GCL_StringList::nil),
             GCL_String(), t);
         return t.dbid();
       },
       [&](GCL_Status& s, uint32_t d, bool force) {
         am.delete_attribute_type(s, RPO_AttributeType(s, vob(), d), force, GCL_String());
       }},
      {"hltype", "vob_hltype_delete",
       [&](GCL_Status& s, const std::string& name) {
         RPO_HyperlinkType t;
         hm.create_hyperlink_type(s, sel("hltype:" + name), VOB_OCCURS_VER_PER_ELEM,
                                  VOB_OCCURS_VER_PER_BRANCH, VOB_GLOBALNESS_LOCAL,
                                  VOB_MASTER_SHARED, RPO_AttributeTypeList(4), GCL_String(), t);
         return t.dbid();
       },
       [&](GCL_Status& s, uint32_t d, bool force) {
         hm.delete_hyperlink_type(s, RPO_HyperlinkType(s, vob(), d), force, GCL_String());
       }},
      {"trtype", "vob_trtype_delete",
       [&](GCL_Status& s, const std::string& name) {
         // Setting print gives the trigger type something to do; the other fields of the
         // definition are left at their defaults.
         RPO_TriggerTypeUpdate def;
         def.SetPrint(true);
         RPO_TriggerType t;
         tm.create_trigger_type(s, GCL_String(name.c_str()), RPO_ViewTag(), def.m_info,
                                GCL_String(), t);
         return t.dbid();
       },
       [&](GCL_Status& s, uint32_t d, bool force) {
         tm.delete_trigger_type(s, RPO_TriggerType(s, vob(), d), force, false, false,
                                GCL_String());
       }},
      {"rptype", "vob_rptype_delete",
       [&](GCL_Status& s, const std::string& name) {
         RPO_ReplicaType t;
         rm.create_replica_type(s, GCL_String(name.c_str()), 5u,
                                RPO_ReplicaTypeInfo(9, RPO_VobFilterList::nil), RPO_ViewTag(),
                                GCL_String(), t);
         return t.dbid();
       },
       [&](GCL_Status& s, uint32_t d, bool force) {
         rm.delete_replica_type(s, RPO_ReplicaType(s, vob(), d), force, GCL_String());
       }},
  };
  // How the first type lets go of the name "Design": true when it did, and
  // then *kept the dbid of a type still to delete (0: none).
  struct Way {
    const char* what;
    // Returns void because the ASSERT macros require it inside a function. A failed ASSERT leaves
    // only the lambda: the loop below goes on with kept still 0, and its own checks then report
    // what follows.
    std::function<void(const Row&, uint32_t first, uint32_t* kept)> lets_go;
  } ways[] = {
      {"deleted with force",
       [&](const Row& r, uint32_t first, uint32_t* kept) {
         GCL_Status s;
         // For labels this puts the type on the version first, so that force has a real use to
         // remove. The other kinds are deleted unused.
         if (r.use) r.use(first);
         r.remove(s, first, true);
         ASSERT_TRUE(s.is_ok()) << s.error_message().c_str();
         if (r.uses) {
           EXPECT_EQ(r.uses(s), 0u) << "no use left of a deleted type";
           EXPECT_TRUE(s.is_ok()) << s.error_message().c_str();
         }
         *kept = 0;
       }},
      {"deleted after a delete that failed",
       [&](const Row& r, uint32_t first, uint32_t* kept) {
         GCL_Status s;
         // Makes the first delete fail so that the type must survive with its name. The attempt to
         // create a second Design then returns 0 with VOB_E_NAME_TAKEN, and the repeated delete
         // works because the planned failure has been used up.
         sim_test::fail(r.delete_call);
         r.remove(s, first, false);
         ASSERT_EQ(s.value(), sim_test::kPlannedFailure);
         EXPECT_EQ(r.make(s, "Design"), 0u);
         EXPECT_EQ(s.value(), VOB_E_NAME_TAKEN) << "still the first one's";
         r.remove(s, first, false);
         ASSERT_TRUE(s.is_ok()) << s.error_message().c_str();
         *kept = 0;
       }},
      {"renamed",
       [&](const Row& r, uint32_t first, uint32_t* kept) {
         GCL_Status s;
         // The rename must move the claim on the name in both directions: creating Renamed is
         // refused here, while creating Design succeeds back in the loop. The type lives on, so
         // its dbid is handed back for the loop to delete.
         RPO_NamedObj(s, vob(), first, true).set_name(s, GCL_String("Renamed"), GCL_String());
         ASSERT_TRUE(s.is_ok()) << s.error_message().c_str();
         EXPECT_EQ(r.make(s, "Renamed"), 0u);
         EXPECT_EQ(s.value(), VOB_E_NAME_TAKEN) << "the new name is the first one's";
         *kept = first;
       }},
  };
  // Three ways times seven kinds gives 21 rounds in the same VOB. Each round has to delete
  // whatever it made, or the next round for that kind would find the name Design already taken.
  for (const Way& w : ways) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(w.what) + ", " + r.kind);
      uint32_t first = r.make(st, "Design");
      ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
      uint32_t kept = 0;
      w.lets_go(r, first, &kept);
      uint32_t again = r.make(st, "Design");
      EXPECT_TRUE(st.is_ok()) << st.value() << " " << st.error_message().c_str();
      // The second type must be a new object, not the old dbid brought back to life.
      EXPECT_NE(again, first);
      // Deleted without force on purpose: a use carried over from the first type of that name
      // would make this fail.
      r.remove(st, again, false);
      EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
      // Only the renamed way leaves a type to delete. It goes after the second Design, so the two
      // types exist side by side for a while.
      if (kept != 0) {
        r.remove(st, kept, false);
        EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
      }
    }
  }
}

// Each library call of the create paths fails once: the code reaches the
// caller and no record block or cursor is left.
TEST_F(RpoTypeManager, FaultSweepOverCreates) {
  // Some of these calls belong to just one of the two create paths, for instance vob_trtype_create
  // to triggers. Each round therefore runs both creates and keeps their results in separate
  // statuses.
  for (const char* call : {"vob_attype_strs_to_vinfo", "vob_attype_create", "vob_trtype_create",
                           "vob_obj_get_mtype", "stg_*"}) {
    sim_test::fail(call);
    GCL_Status st;
    RPO_AttributeManager am(st, vob());
    RPO_AttributeType at;
    // The call's name is part of the type's name because a create that the fault does not touch
    // succeeds and its type stays in the VOB. A fixed name would make later rounds fail as already
    // taken.
    am.create_attribute_type(
        st, sel(std::string("attype:A_") + call), VOB_OCCURS_VER_PER_ELEM, VOB_GLOBALNESS_LOCAL,
        VOB_MASTER_SHARED,
        RPO_AttributeTypeInfo(4, "v", nullptr, false, nullptr, false, GCL_StringList::nil),
        GCL_String(), at);
    GCL_Status tst;
    RPO_TriggerManager tm(tst, vob());
    RPO_TriggerTypeUpdate def;
    def.SetPrint(true);
    RPO_TriggerType tt;
    // A storage failure can surface as std::bad_alloc instead of a status code. It is caught here
    // so that the leak checks below still run after the unwinding.
    try {
      tm.create_trigger_type(tst, GCL_String((std::string("T_") + call).c_str()), RPO_ViewTag(),
                             def.m_info, GCL_String(), tt);
    } catch (const std::bad_alloc&) {
    }
    // At least one of the two creates must have reported the fault. The stg_* round is exempt,
    // since a thrown bad_alloc need not leave a code in either status.
    EXPECT_TRUE(!st.is_ok() || !tst.is_ok() || std::string(call) == "stg_*") << call;
    // Drops a plan that was not used up, so it cannot fire in the next round and be mistaken for
    // that round's own fault.
    sim_test::clear_faults();
    EXPECT_EQ(sim_test::live_blocks(1), 0u) << call;
    EXPECT_EQ(sim_test::live("vob.cursors"), 0) << call;
  }
}

TEST_F(RpoTypeManager, OpeningAndDroppingAVobLeavesNoBodyAlive) {
  // Each round opens the VOB anew and lists through it. The locals are destroyed in reverse order,
  // so the list and the manager go before the VOB handle they were made from.
  for (int i = 0; i < 1000; ++i) {
    GCL_Status st;
    RPO_Vob v(st, sim_test::vob_handle(replica()));
    RPO_AttributeManager m(st, v);
    RPO_AttributeTypeList list(4);
    m.attribute_types(st, list, true);
  }
  SUCCEED();
}

}  // namespace
