// Trigger types: a redefinition sends the whole definition and only when
// one was set, the part accessors leave the caller's variable alone on a
// failed read, and update records copy only their definition.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "libobj/rpo/rpo_test.h"
#include "rpo_status_codes.h"
#include "rpo_trigger_type.h"
#include "rpo_trigger_type_list.h"
#include "rpo_type_obj_list.h"
#include "sim_test_attrs.h"
#include "sim_test_types.h"

namespace {

class RpoTriggerType : public RpoWorld<rpo_test::open_vob> {
 protected:
  // The type has to exist first, since its definition is stored under the dbid that add_type()
  // returns.
  uint32_t add_trtype(const std::string& name, const sim_test::TrtypeFacts& f) {
    uint32_t d = sim_test::add_type(replica(), VOB_MTYPE_TRIGGER_TYPE, name);
    sim_test::set_trtype(replica(), d, f);
    return d;
  }
  RPO_TriggerType handle(uint32_t dbid) {
    GCL_Status st;
    RPO_TriggerType t(st, vob(), dbid);
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    return t;
  }
  // Fills every part of the definition but the global flag, so that a redefinition which drops or
  // keeps a part shows up in the comparison. In the restriction, 20 is the stored form of
  // VOB_MTYPE_LABEL_TYPE.
  sim_test::TrtypeFacts full() {
    sim_test::TrtypeFacts f;
    f.print = true;
    f.kind = 2;
    f.obj_kind = 1;
    f.ops = {1, 40, 134};
    f.actions = {{1, "run"}, {6, "mail"}};
    f.users = {"alice"};
    f.restrictions = {{20, 1234u}};
    return f;
  }
};

TEST_F(RpoTriggerType, SetGlobalAloneSendsAnOtherwiseEmptyDefinition) {
  uint32_t d = add_trtype("T", full());
  RPO_TriggerTypeUpdate u;
  u.SetGlobal(true);
  GCL_Status st;
  handle(d).update(st, u, GCL_String("c"));
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // The third argument is the record: global set, the other flag and the kinds 0, no operations,
  // and counts of 0 for actions, users and restrictions.
  EXPECT_EQ(sim_test::last_args("vob_trtype_redefine")[2], "g1 p0 k0 o0 ops a0 u0 r0");
  // Default facts with global alone set: the operations, actions, user and restriction that full()
  // stored must all be gone.
  sim_test::TrtypeFacts want;
  want.global = true;
  EXPECT_TRUE(sim_test::trtype_facts(replica(), d) == want);
  EXPECT_EQ(sim_test::live_blocks(1), 0u);
}

// Each setter marks the definition as given and sends its own part, the
// other parts as the empty definition holds them.
TEST_F(RpoTriggerType, EachSetterSendsItsPart) {
  GCL_Status st;
  RPO_VobOperationList ops(4);
  ops.Append(1);
  ops.Append(40);
  RPO_TriggerTypeActionList actions(4);
  actions.Append(RPO_TriggerTypeAction(st, 1, "run"));
  RPO_TriggerTypeRestrictionList restrictions(4);
  restrictions.Append(RPO_TriggerTypeRestriction(st, RPO_MetaType(VOB_MTYPE_LABEL_TYPE), 1234u));
  GCL_OSUserList users(4);
  users.Append(GCL_OSUser(st, "alice"));
  ASSERT_TRUE(st.is_ok());
  // One row pairs a setter with the change it should make to default facts. A part that the row
  // does not name is therefore expected to be empty in the stored definition.
  struct Row {
    const char* name;
    std::function<void(RPO_TriggerTypeUpdate&)> set;
    std::function<void(sim_test::TrtypeFacts&)> want;
  } rows[] = {
      {"print", [](RPO_TriggerTypeUpdate& u) { u.SetPrint(true); },
       [](sim_test::TrtypeFacts& f) { f.print = true; }},
      {"kind", [](RPO_TriggerTypeUpdate& u) { u.SetKind(2); },
       [](sim_test::TrtypeFacts& f) { f.kind = 2; }},
      {"object kind", [](RPO_TriggerTypeUpdate& u) { u.SetObjectKind(vob_trtype_obj_kind_s{2}); },
       [](sim_test::TrtypeFacts& f) { f.obj_kind = 2; }},
      {"operations", [&](RPO_TriggerTypeUpdate& u) { u.SetOperations(ops); },
       [](sim_test::TrtypeFacts& f) { f.ops = {1, 40}; }},
      {"actions", [&](RPO_TriggerTypeUpdate& u) { u.SetActions(actions); },
       [](sim_test::TrtypeFacts& f) { f.actions = {{1, "run"}}; }},
      {"restrictions", [&](RPO_TriggerTypeUpdate& u) { u.SetRestrictions(restrictions); },
       [](sim_test::TrtypeFacts& f) { f.restrictions = {{20, 1234u}}; }},
      {"excludes", [&](RPO_TriggerTypeUpdate& u) { u.SetExcludes(users); },
       [](sim_test::TrtypeFacts& f) { f.users = {"alice"}; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A type of its own for each row, stored full, so leftovers from one row cannot hide a fault
    // in another.
    uint32_t d = add_trtype(std::string("T_") + r.name, full());
    RPO_TriggerTypeUpdate u;
    r.set(u);
    // The seven setters share a single mark, so the mask cannot say which part was set. That is
    // why the whole definition has to be sent.
    EXPECT_EQ(u.m_own_change_mask, 1u);
    EXPECT_TRUE(u.Redefined());
    handle(d).update(st, u, GCL_String("c"));
    ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
    sim_test::TrtypeFacts want;
    r.want(want);
    EXPECT_TRUE(sim_test::trtype_facts(replica(), d) == want);
  }
  EXPECT_EQ(sim_test::calls("vob_trtype_redefine"), 7);
  EXPECT_EQ(sim_test::live_blocks(1), 0u);

  // A refused redefinition: the library's code, the stored definition kept.
  uint32_t d = add_trtype("T_refused", full());
  RPO_TriggerTypeUpdate u;
  u.SetExcludes(users);
  sim_test::fail("vob_trtype_redefine", 1, 3457);
  handle(d).update(st, u, GCL_String("c"));
  EXPECT_EQ(st.value(), 3457);
  EXPECT_TRUE(sim_test::trtype_facts(replica(), d) == full());
}

TEST_F(RpoTriggerType, TypeObjectChangesAloneSendNothing) {
  uint32_t d = add_trtype("T", full());
  // An update of the general type-object kind holds no trigger definition, so update() has nothing
  // to redefine, although the master kind was changed.
  RPO_TypeObjUpdate u;
  u.SetMasterKind(VOB_MASTER_UNSHARED);
  GCL_Status st;
  handle(d).update(st, u, GCL_String());
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  // The same must hold for a trigger-type update on which no setter was called.
  RPO_TriggerTypeUpdate none;
  handle(d).update(st, none, GCL_String());
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::calls("vob_trtype_redefine"), 0);
  EXPECT_TRUE(sim_test::trtype_facts(replica(), d) == full());
}

TEST_F(RpoTriggerType, PartsOfTheDefinition) {
  uint32_t d = add_trtype("T", full());
  RPO_TriggerType t = handle(d);
  GCL_Status st;
  RPO_TriggerTypeActionList actions(4);
  // A leftover entry, to show that the accessor replaces the caller's list: the length below is 2,
  // where appending would give 3.
  actions.Append(RPO_TriggerTypeAction(st, 3, "old"));
  t.actions(st, actions);
  ASSERT_TRUE(st.is_ok());
  ASSERT_EQ(actions.Length(), 2u);
  EXPECT_STREQ(actions[1].text().c_str(), "mail");
  RPO_VobOperationList ops(4);
  t.operations(st, ops);
  ASSERT_EQ(ops.Length(), 3u);
  EXPECT_EQ(ops[2], 134);
  // Both start as the opposite of what the type stores, so an accessor that wrote nothing would be
  // noticed.
  bool print = false, global = true;
  t.print(st, print);
  t.global(st, global);
  EXPECT_TRUE(print);
  EXPECT_FALSE(global);
  GCL_OSUserList users(4);
  t.excludes(st, users);
  ASSERT_EQ(users.Length(), 1u);
  EXPECT_STREQ(users[0].user_name().c_str(), "alice");
  RPO_TriggerTypeRestrictionList restrictions(4);
  // Another leftover entry, which the read must replace and not add to.
  restrictions.Append(RPO_TriggerTypeRestriction());
  t.restrictions(st, restrictions);
  ASSERT_EQ(restrictions.Length(), 1u);
  EXPECT_TRUE(restrictions[0] ==
              RPO_TriggerTypeRestriction(st, RPO_MetaType(VOB_MTYPE_LABEL_TYPE), 1234u));
  vob_trtype_obj_kind_s object_kind{0};
  t.object_kind(st, object_kind);
  EXPECT_EQ(object_kind.value, 1u);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();

  // A failed read leaves the caller's variables alone.
  sim_test::fail("vob_trtype_get_info", 1, sim_test::kPlannedFailure, "", 5);
  t.actions(st, actions);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(actions.Length(), 2u);
  // 99 differs from the stored kind, 2, and the 7 set below differs from the stored object kind,
  // 1, so a write of the stored value would show.
  vob_trtype_kind_t kind = 99;
  t.kind(st, kind);
  EXPECT_EQ(kind, 99);
  t.excludes(st, users);
  t.restrictions(st, restrictions);
  object_kind.value = 7;
  t.object_kind(st, object_kind);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(users.Length(), 1u);
  EXPECT_EQ(restrictions.Length(), 1u);
  EXPECT_EQ(object_kind.value, 7u);

  // A failure held on entry stays and keeps the variable untouched.
  st.set(77);
  t.kind(st, kind);
  EXPECT_EQ(st.value(), 77);
  EXPECT_EQ(kind, 99);
  EXPECT_EQ(sim_test::live_blocks(1), 0u);
}

TEST_F(RpoTriggerType, UpdateRecordsCopyTheirDefinitionOnly) {
  RPO_TriggerTypeUpdate a;
  a.SetKind(4);
  a.SetMasterKind(VOB_MASTER_UNSHARED);
  a.SetComments(GCL_String("x"));
  RPO_TriggerTypeUpdate b;
  // Assignment takes the definition and its mark but leaves the type-level mask at 0, so the
  // master kind does not travel with it. Code that needs the type-level changes has to use the
  // conversion below.
  b = a;
  EXPECT_EQ(b.m_info.kind(), 4);
  EXPECT_EQ(b.m_own_change_mask, 1u);
  EXPECT_EQ(b.m_type_change_mask, 0u);
  // Converting from the general update does carry the type-level mask, here 4, along with the
  // definition.
  RPO_TriggerTypeUpdate converted(static_cast<const RPO_Update&>(a));
  EXPECT_EQ(converted.m_info.kind(), 4);
  EXPECT_EQ(converted.m_type_change_mask, 4u);
  RPO_TypeObjUpdate plain;
  RPO_TriggerTypeUpdate empty(plain);
  EXPECT_EQ(empty.m_own_change_mask, 0u);
  EXPECT_EQ(a.IsA(), RPO_Update::TriggerTypeUpdate);
}

TEST_F(RpoTriggerType, CheckedConstructorPrintOutAndLists) {
  uint32_t label = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  GCL_Status st;
  RPO_TriggerType wrong(st, vob(), label);
  // The meta-type is checked on construction. A label type is reported as the wrong kind, yet the
  // object keeps the dbid it was given.
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_EQ(wrong.dbid(), label);

  uint32_t d = add_trtype("T", full());
  std::ostringstream out;
  // Keeps whatever the print-out writes to stderr out of the test's output; the captured text is
  // discarded.
  testing::internal::CaptureStderr();
  handle(d).body()->insert(out);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.str().find("run"), std::string::npos);
  // The print-out does not read the definition at all, which is also why the action's text "run"
  // is absent from it.
  EXPECT_EQ(sim_test::calls("vob_trtype_get_info"), 0);

  RPO_TriggerTypeList list(2);
  list.Append(handle(d));
  // A list of trigger types must convert to a list of general type objects with its length kept.
  RPO_TypeObjList objs(list, 2);
  EXPECT_EQ(objs.Length(), 1u);
}

}  // namespace
