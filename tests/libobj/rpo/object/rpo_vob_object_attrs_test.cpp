// Tests of RPO_VobObject (its attributes and triggers, rpo_vob_object_rep_attrs) and
// RPO_AttributeList.
// Attributes and triggers of VOB objects: listing limits and batch sizes,
// a raise from inside the listing closes the cursor and passes on, and the
// plain and inheritable trigger forms.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "libobj/rpo/rpo_test.h"
#include "pfm.h"
#include "rpo_attribute_list.h"
#include "rpo_status_codes.h"
#include "rpo_trigger_type.h"
#include "rpo_vob_object.h"
#include "sim_test_attrs.h"
#include "sim_test_types.h"

namespace {

// Lists, sets and removes attributes and triggers on an object in a simulated VOB, then compares
// the results with the calls, facts and open cursors the simulation records. SetUp creates an
// integer attribute type and a label type; attach hangs numbered attributes on the label type, and
// object() binds a new handle to it. Faults are planned after the set-up, so that they strike the
// operation under test. One status is often reused from step to step, so a check has to stand
// right after the call it is about.
class RpoVobObjectAttrs : public RpoWorld<rpo_test::open_vob> {
 protected:
  void SetUp() override {
    // The base set-up comes first because the lines below already use replica().
    RpoWorldTest::SetUp();
    type_ = sim_test::add_type(replica(), VOB_MTYPE_ATTRIBUTE_TYPE, "N");
    sim_test::set_attype(replica(), type_, rpo_test::attype_of(VOB_VTYPE_INTEGER));
    obj_ = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  }
  void attach(int n) {
    // Values count up from 0 in the order of attaching, so a listing position equals its value:
    // list[2] must hold "2".
    for (int i = 0; i < n; ++i) sim_test::add_attr(replica(), obj_, {type_, 1, std::to_string(i)});
  }
  RPO_VobObject object() {
    GCL_Status st;
    return RPO_VobObject(st, vob(), obj_);
  }
  uint32_t type_ = 0, obj_ = 0;
};

TEST_F(RpoVobObjectAttrs, LimitsAndBatches) {
  attach(20);
  RPO_VobObject o = object();
  GCL_Status st;
  RPO_AttributeList list(8);
  // One entry is put in beforehand to show that a limit of 0 leaves the list as it is: the length
  // stays 1 and the library is not asked.
  list.Append(RPO_Attribute());
  o.attributes(st, list, 0);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(list.Length(), 1u);
  EXPECT_EQ(sim_test::calls("vob_obj_next_attrs"), 0);

  // The three entries replace the one put in above, so a listing with a non-zero limit starts from
  // an empty list. A limit below the batch size is itself the size asked for.
  o.attributes(st, list, 3);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  ASSERT_EQ(list.Length(), 3u);
  EXPECT_EQ(list[2].m_value.unparse().compare(GCL_String("2")), 0);
  EXPECT_EQ(list[0].m_type.dbid(), type_);
  EXPECT_EQ(sim_test::last_args("vob_obj_next_attrs")[2], "3");

  // Both negative limits mean no limit, and 100 is more than there is, so all three must give the
  // 20 entries. A request is capped at 16, which makes a third, empty call necessary to learn of
  // the end.
  for (int limit : {-1, -5, 100}) {
    long before = sim_test::calls("vob_obj_next_attrs");
    o.attributes(st, list, limit);
    ASSERT_TRUE(st.is_ok()) << limit;
    EXPECT_EQ(list.Length(), 20u) << limit;
    EXPECT_EQ(sim_test::last_args("vob_obj_next_attrs")[2], "16");
    EXPECT_EQ(sim_test::calls("vob_obj_next_attrs") - before, 3) << limit;  // 16, 4, end
  }
  // A null object succeeds without touching the list, so the 20 entries of the last turn are still
  // there.
  RPO_VobObject null_object;
  null_object.attributes(st, list, -1);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(list.Length(), 20u);
}

TEST_F(RpoVobObjectAttrs, ARaiseOnTheSecondBatchPassesOnWithTheCursorClosed) {
  attach(20);
  RPO_VobObject o = object();
  // By the second call the first batch is already in the caller's list, which is why 16 entries
  // are expected after the raise.
  sim_test::raise_in("vob_obj_next_attrs", 2, 4242);
  GCL_Status st;
  RPO_AttributeList list(8);
  try {
    o.attributes(st, list, -1);
    // Without this line a swallowed raise would merely skip the check in the handler.
    ADD_FAILURE() << "no raise";
  } catch (const pfm_unwind& u) {
    EXPECT_EQ(u.status, 4242);
  }
  EXPECT_EQ(list.Length(), 16u);
  // No live cursor together with a single close rules out both a leak and a double close.
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
  EXPECT_EQ(sim_test::calls("vob_ob_cursor_close"), 1);
}

TEST_F(RpoVobObjectAttrs, FailuresCloseTheCursorAndKeepWhatWasListed) {
  attach(20);
  RPO_VobObject o = object();
  // The second call returns a failure code here instead of raising, so the listing leaves by
  // another path and has to close the cursor there too.
  sim_test::fail("vob_obj_next_attrs", 2);
  GCL_Status st;
  RPO_AttributeList list(8);
  o.attributes(st, list, -1);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(list.Length(), 16u);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

TEST_F(RpoVobObjectAttrs, SetAndRemoveAttributes) {
  RPO_VobObject o = object();
  GCL_Status st;
  RPO_Attribute a;
  a.m_type = RPO_AttributeType(st, vob(), type_);
  a.m_value = RPO_Value(st, GCL_String("9"), 1);
  o.set_attribute(st, a, GCL_String("set"));
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::attrs_of(replica(), obj_),
            (std::vector<sim_test::AttrFact>{{type_, 1, "9"}}));
  auto args = sim_test::last_args("vob_obj_add_attr");
  EXPECT_EQ(args[2], std::to_string(type_));
  EXPECT_EQ(args[3], "");
  EXPECT_EQ(args[4], "1");
  EXPECT_EQ(args[6], "set");
  o.remove_attribute(st, a, GCL_String());
  EXPECT_TRUE(st.is_ok());
  // The attribute is already gone, so the same call that just succeeded must now replace the ok
  // status with not-found and a message.
  o.remove_attribute(st, a, GCL_String());
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_FALSE(std::string(st.error_message().c_str()).empty());
}

TEST_F(RpoVobObjectAttrs, PlainAndInheritableTriggers) {
  uint32_t tt = sim_test::add_type(replica(), VOB_MTYPE_TRIGGER_TYPE, "T");
  GCL_Status st;
  RPO_TriggerType t(st, vob(), tt);
  RPO_VobObject o = object();
  // The last argument comes back as the second field of the fact. The third field tells the forms
  // apart, 1 for plain and 0 for inheritable, and one trigger type can be attached in both forms
  // at once.
  o.add_trigger(st, t, GCL_String(), true);
  o.add_inheritable_trigger(st, t, GCL_String(), false);
  EXPECT_EQ(sim_test::triggers_of(replica(), obj_),
            (std::vector<sim_test::TriggerFact>{{tt, true, 1}, {tt, false, 0}}));
  // Removing one form must leave the other alone; args[3] carries the same 0 or 1 as the facts
  // above, and the object is bare only after both removals.
  o.remove_inheritable_trigger(st, t, GCL_String());
  ASSERT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::last_args("vob_obj_drop_trigger")[3], "0");
  o.remove_trigger(st, t, GCL_String());
  EXPECT_EQ(sim_test::last_args("vob_obj_drop_trigger")[3], "1");
  EXPECT_TRUE(sim_test::triggers_of(replica(), obj_).empty());
  o.remove_trigger(st, t, GCL_String());
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
}

// Each call fails once: its code reaches the caller, with what the
// stand-in printed, and nothing is left open.
TEST_F(RpoVobObjectAttrs, EachCallPassesItsFailureOn) {
  attach(3);
  uint32_t tt = sim_test::add_type(replica(), VOB_MTYPE_TRIGGER_TYPE, "T");
  GCL_Status st;
  RPO_TriggerType t(st, vob(), tt);
  RPO_Attribute a;
  a.m_type = RPO_AttributeType(st, vob(), type_);
  // The value 1 is among the three attached (0, 1, 2), so the removal below names an attribute
  // that exists.
  a.m_value = RPO_Value(st, GCL_String("1"), 1);
  RPO_VobObject o = object();
  o.add_trigger(st, t, GCL_String(), false);
  ASSERT_TRUE(st.is_ok());
  // Pairs the library call that is to fail with an operation that reaches it. The status is a
  // parameter so that each case starts with a new one.
  struct Case {
    const char* call;
    std::function<void(GCL_Status&)> run;
  };
  RPO_AttributeList list(4);
  std::vector<Case> cases = {
      {"vob_obj_next_attrs", [&](GCL_Status& s) { o.attributes(s, list, -1); }},
      {"vob_obj_add_attr", [&](GCL_Status& s) { o.set_attribute(s, a, GCL_String()); }},
      {"vob_obj_drop_attr", [&](GCL_Status& s) { o.remove_attribute(s, a, GCL_String()); }},
      {"vob_obj_add_trigger", [&](GCL_Status& s) { o.add_trigger(s, t, GCL_String(), true); }},
      {"vob_obj_drop_trigger", [&](GCL_Status& s) { o.remove_trigger(s, t, GCL_String()); }},
      {"vob_trtype_get_info",
       [&](GCL_Status& s) {
         RPO_TriggerTypeActionList actions(2);
         t.actions(s, actions);
       }},
      {"vob_trtype_redefine",
       [&](GCL_Status& s) {
         RPO_TriggerTypeUpdate u;
         u.SetPrint(true);
         t.update(s, u, GCL_String());
       }},
  };
  for (const auto& c : cases) {
    // Planned only now, so that the set-up above cannot use up the fault.
    sim_test::fail(c.call, 1, sim_test::kPlannedFailure, "planned");
    GCL_Status s;
    c.run(s);
    EXPECT_EQ(s.value(), sim_test::kPlannedFailure) << c.call;
    EXPECT_NE(std::string(s.error_message().c_str()).find("planned"), std::string::npos) << c.call;
    // Drops a fault the case did not use up, which would otherwise strike a later one.
    sim_test::clear_faults();
    EXPECT_EQ(sim_test::live("vob.cursors"), 0) << c.call;
    EXPECT_EQ(sim_test::live_blocks(1), 0u) << c.call;
  }
}

}  // namespace
