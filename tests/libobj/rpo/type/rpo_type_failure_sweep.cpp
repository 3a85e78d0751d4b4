// The type definitions and their update records (RPO_AttributeTypeInfo,
// RPO_AttributeTypeUpdate, RPO_TriggerTypeInfo, RPO_TriggerTypeUpdate,
// RPO_ReplicaTypeInfo, RPO_ReplicaTypeUpdate, RPO_HyperlinkTypeUpdate,
// RPO_Attribute, RPO_AttributeList): copies, assignments, record
// assignments and setters with each allocation failing in turn leave the
// definition whole, as it was or as the operation makes it; an owned text
// is never freed twice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "libobj/rpo/rpo_test.h"
#include "rpo_attribute.h"
#include "rpo_attribute_list.h"
#include "rpo_attribute_type.h"
#include "rpo_attribute_type_info.h"
#include "rpo_attribute_type_update.h"
#include "rpo_hyperlink_type_update.h"
#include "rpo_replica_type_info.h"
#include "rpo_replica_type_update.h"
#include "rpo_trigger_type_info.h"
#include "rpo_trigger_type_update.h"
#include "sim_test_attrs.h"
#include "sim_test_types.h"
#include "support/failure_sweep.h"

// Named, so that its helpers keep apart from those of the sources compiled
// beside it.
namespace rpo_type_failure_sweep {

using velo_test::sweep_failures;

// Passes the length along, so a text with a zero byte inside is not cut short.
std::string text(const GCL_String& s) { return std::string(s.c_str(), s.length()); }
// Quotes keep an empty text, shown as '', apart from an absent one, shown as none. A setter that
// loses a text would otherwise look the same as one that stores an empty text.
std::string text(const GCL_String* s) { return s ? "'" + text(*s) + "'" : "none"; }

GCL_StringList words(std::initializer_list<const char*> items) {
  GCL_StringList list(4);
  for (const char* item : items) list.Append(GCL_String(item));
  return list;
}

// ---- attribute-type definitions ----

std::string state_of(const RPO_AttributeTypeInfo& i) {
  // The sweep sees a definition only through this string, so a field added to the definition must
  // be added here, or a half-made change to it passes unnoticed. An inclusive bound is followed by
  // "=": for bounded(), the 1 has it and the 10 does not, and the string ends in {5,6,}.
  std::string s = std::to_string(i.kind()) + " default " + text(i.default_value()) + " > " +
                  text(i.greater_than()) + (i.greater_or_equal() ? "=" : "") + " < " +
                  text(i.less_than()) + (i.less_or_equal() ? "=" : "") + " {";
  for (unsigned k = 0; k < i.enum_values().Length(); ++k) s += text(i.enum_values()[k]) + ",";
  return s + "}";
}

// An integer definition with default 5, a lower bound of 1 included, an upper bound of 10
// excluded, and the values 5 and 6. The sweep receives the function and not an object, so it can
// build a new starting point for an attempt.
std::unique_ptr<RPO_AttributeTypeInfo> bounded() {
  return std::make_unique<RPO_AttributeTypeInfo>(VOB_VTYPE_INTEGER, "5", "1", true, "10", false,
                                                 words({"5", "6"}));
}

// The rest of the value is zeroed, and the type must agree with the union member that is set.
vob_value_s integer(int32_t v) {
  vob_value_s value{};
  value.type = VOB_VTYPE_INTEGER;
  value.u.i = v;
  return value;
}

class RpoTypeFailureSweep : public RpoTest {};

TEST_F(RpoTypeFailureSweep, AttributeTypeInfo) {
  // Differs from bounded() in its kind, its texts, both inclusive flags and the number of values,
  // so a mixture of the two definitions matches neither one.
  const RPO_AttributeTypeInfo other(VOB_VTYPE_STRING, "\"a default\"", "\"aa\"", false, "\"zz\"",
                                    true, words({"x", "y", "z"}));
  vob_value_s def = integer(7), lo = integer(0), hi = integer(100);
  vob_value_s enums[] = {integer(7), integer(8)};
  // The record points at the locals above, which must outlive the sweep. They are the test's own
  // variables, so an assignment from the record must copy them and not take them over.
  vob_attype_vinfo_s record{VOB_VTYPE_INTEGER, &def, &lo, 1, &hi, 0, enums, 2};
  using X = RPO_AttributeTypeInfo;
  // Each case has a name, a function that makes the starting object and the operation to try. The
  // "copy" case changes nothing in the object itself: it checks that the source survives while a
  // partly built copy is taken down.
  sweep_failures<X>(
      {
          {"assignment", bounded, [&](X& x) { x = other; }},
          {"copy", bounded, [](X& x) { X copy(x); }},
          {"record assignment", bounded, [&](X& x) { x = record; }},
          {"SetDefault", bounded, [](X& x) { x.SetDefault("42"); }},
          {"SetDefault to none", bounded, [](X& x) { x.SetDefault(nullptr); }},
          {"SetGreaterThan", bounded, [](X& x) { x.SetGreaterThan("2", false); }},
          {"SetLessThan", bounded, [](X& x) { x.SetLessThan("9", true); }},
          {"SetEnumValues", bounded, [&](X& x) { x.SetEnumValues(2, enums); }},
      },
      state_of);
}

std::string state_of(const RPO_AttributeTypeUpdate& u) {
  // The masks are part of the state because they must agree with the contents: a mark without its
  // definition would make a later update send the wrong thing.
  return state_of(u.m_info) + "; mask " + std::to_string(u.m_own_change_mask) + " name " +
         text(u.m_name) + " occurs " + std::to_string(u.m_occurs) + " masks " +
         std::to_string(u.m_type_change_mask) + "/" + std::to_string(u.m_named_change_mask);
}

TEST_F(RpoTypeFailureSweep, AttributeTypeUpdate) {
  // Sets a name and an occurs value besides the definition, whereas the starting object has a name
  // and a definition only. The string therefore shows which of the shared fields an assignment has
  // reached.
  RPO_AttributeTypeUpdate other;
  other.SetName(GCL_String("theirs"));
  other.SetOccurs(VOB_OCCURS_VER_PER_BRANCH);
  other.SetInfo(RPO_AttributeTypeInfo(VOB_VTYPE_STRING, "\"d\"", nullptr, false, "\"q\"", true,
                                      words({"p", "q"})));
  // The mask is already set by SetInfo() here, so in these cases the changes to look for are in
  // the definition and the name.
  const auto make = [] {
    auto u = std::make_unique<RPO_AttributeTypeUpdate>();
    u->SetName(GCL_String("mine"));
    u->SetInfo(*bounded());
    return u;
  };
  using X = RPO_AttributeTypeUpdate;
  sweep_failures<X>(
      {
          {"assignment", make, [&](X& x) { x = other; }},
          {"SetInfo", make, [&](X& x) { x.SetInfo(other.m_info); }},
      },
      state_of);
}

// ---- trigger-type definitions ----

GCL_OSUser user(const char* name) {
  GCL_Status st;
  return GCL_OSUser(st, GCL_String(name));
}

// The one flag also drives the others: true gives print false and kind 2, false gives print true
// and kind 1. Two definitions built with different flags thus differ in their plain fields as well
// as in their lists; object kind is 3 in both.
RPO_TriggerTypeInfo trigger(bool global, std::initializer_list<int> ops,
                            std::initializer_list<const char*> actions,
                            std::initializer_list<const char*> excludes,
                            std::initializer_list<unsigned> restrictions) {
  GCL_Status st;
  RPO_VobOperationList o(4);
  for (int op : ops) o.Append(op);
  RPO_TriggerTypeActionList a(4);
  // The actions all get kind 1, which is accepted, so the ones asked for are the ones in the list.
  for (const char* action : actions) a.Append(RPO_TriggerTypeAction(st, 1, action));
  GCL_OSUserList e(4);
  for (const char* name : excludes) e.Append(user(name));
  RPO_TriggerTypeRestrictionList r(4);
  for (unsigned dbid : restrictions)
    r.Append(RPO_TriggerTypeRestriction(st, RPO_MetaType(VOB_MTYPE_LABEL_TYPE), dbid));
  return RPO_TriggerTypeInfo(global, !global, global ? 2 : 1, vob_trtype_obj_kind_s{3}, o, a, e, r);
}

std::string state_of(const RPO_TriggerTypeInfo& i) {
  // For mine() this gives "01 kind 1/3 ops 1 2 actions a1 excludes u1 restrictions 11". Actions
  // appear by text and restrictions by dbid, so test data must differ in those to be told apart.
  std::string s = std::to_string(i.global()) + std::to_string(i.print()) + " kind " +
                  std::to_string(i.kind()) + "/" + std::to_string(i.object_kind().value) + " ops";
  for (unsigned k = 0; k < i.operations().Length(); ++k)
    s += " " + std::to_string(i.operations()[k]);
  s += " actions";
  for (unsigned k = 0; k < i.actions().Length(); ++k) s += " " + text(i.actions()[k].text());
  s += " excludes";
  for (unsigned k = 0; k < i.excludes().Length(); ++k) s += " " + text(i.excludes()[k].user_name());
  s += " restrictions";
  for (unsigned k = 0; k < i.restrictions().Length(); ++k)
    s += " " + std::to_string(i.restrictions()[k].dbid());
  return s;
}

std::unique_ptr<RPO_TriggerTypeInfo> mine() {
  return std::make_unique<RPO_TriggerTypeInfo>(trigger(false, {1, 2}, {"a1"}, {"u1"}, {11}));
}

TEST_F(RpoTypeFailureSweep, TriggerTypeInfo) {
  // Three entries in each list against one or two in mine(), so taking it over makes the lists
  // grow, and a list left at the old length stands out.
  const RPO_TriggerTypeInfo theirs =
      trigger(true, {5, 6, 7}, {"b1", "b2", "b3"}, {"v1", "v2", "v3"}, {21, 22, 23});
  vob_trtype_action_s actions[] = {{2, const_cast<char*>("r1")}, {3, const_cast<char*>("r2")}};
  char* users[] = {const_cast<char*>("w1"), const_cast<char*>("w2")};
  vob_trtype_restriction_s restrictions[] = {{VOB_MTYPE_BRANCH_TYPE, 31},
                                             {VOB_MTYPE_LABEL_TYPE, 32}};
  vob_trtype_info_s record{};
  record.global = 1;
  record.kind = 4;
  // 0x30 is bits 4 and 5, which stand for operations 5 and 6.
  record.ops[0] = 0x30;
  record.action_count = 2;
  record.actions = actions;
  record.user_count = 2;
  record.users = users;
  record.restriction_count = 2;
  record.restrictions = restrictions;
  using X = RPO_TriggerTypeInfo;
  // The record assignment adds to the lists, so its finished state has the excludes u1, w1 and w2,
  // while the plain assignment and the setters end with the entries of the other definition alone.
  sweep_failures<X>(
      {
          {"assignment", mine, [&](X& x) { x = theirs; }},
          {"copy", mine, [](X& x) { X copy(x); }},
          {"record assignment", mine, [&](X& x) { x = record; }},
          {"SetOperations", mine, [&](X& x) { x.SetOperations(theirs.operations()); }},
          {"SetActions", mine, [&](X& x) { x.SetActions(theirs.actions()); }},
          {"SetRestrictions", mine, [&](X& x) { x.SetRestrictions(theirs.restrictions()); }},
          {"SetExcludes", mine, [&](X& x) { x.SetExcludes(theirs.excludes()); }},
      },
      state_of);
}

std::string state_of(const RPO_TriggerTypeUpdate& u) {
  // The definition and its mark are enough here, because assigning one trigger-type update to
  // another does not carry the type-level mask.
  return state_of(u.m_info) + "; mask " + std::to_string(u.m_own_change_mask);
}

TEST_F(RpoTypeFailureSweep, TriggerTypeUpdate) {
  RPO_TriggerTypeUpdate theirs;
  // Writing m_info directly sets no mark. The SetGlobal() call after it does, and leaves the
  // contents alone, since the flag is already true.
  theirs.m_info = trigger(true, {5, 6, 7}, {"b1", "b2", "b3"}, {"v1", "v2"}, {21, 22});
  theirs.SetGlobal(true);
  const auto make = [] {
    auto u = std::make_unique<RPO_TriggerTypeUpdate>();
    // Also written directly, so the starting object has a definition but no mark. A setter then
    // has two things to change, the list and the mask, and the state string shows both.
    u->m_info = *mine();
    return u;
  };
  using X = RPO_TriggerTypeUpdate;
  sweep_failures<X>(
      {
          {"assignment", make, [&](X& x) { x = theirs; }},
          {"SetActions", make, [&](X& x) { x.SetActions(theirs.m_info.actions()); }},
          {"SetExcludes", make, [&](X& x) { x.SetExcludes(theirs.m_info.excludes()); }},
      },
      state_of);
}

// ---- replica-type definitions ----

RPO_VobFilterList filters(std::initializer_list<unsigned> values) {
  // Kind 0 is the one kept by the conversion; the status is not looked at.
  GCL_Status st;
  RPO_VobFilterList list(2);
  for (unsigned v : values) list.Append(RPO_VobFilter(st, 0, v));
  return list;
}

std::string state_of(const RPO_ReplicaTypeInfo& i) {
  // The starting object below reads "gateway 3 filters 1 2".
  std::string s = "gateway " + std::to_string(i.gateway_dbid()) + " filters";
  for (unsigned k = 0; k < i.filters().Length(); ++k)
    s += " " + std::to_string(i.filters()[k].value());
  return s;
}

TEST_F(RpoTypeFailureSweep, ReplicaTypeInfo) {
  // Four filters against the two in the starting object, so the assignment has to make the list
  // longer.
  const RPO_ReplicaTypeInfo theirs(9, filters({4, 5, 6, 7}));
  // All three entries have kind 0, so none is left out: a completed record assignment ends at
  // gateway 17 with filters 1, 2, 41, 42 and 43.
  vob_rptype_filter_s entries[] = {{0, 41}, {0, 42}, {0, 43}};
  const vob_rptype_info_s record{17, 3, entries};
  // SetFilters() is expected to leave the gateway at 3, so a finished SetFilters() and a finished
  // assignment give different strings although their filters are the same.
  const auto make = [] { return std::make_unique<RPO_ReplicaTypeInfo>(3, filters({1, 2})); };
  using X = RPO_ReplicaTypeInfo;
  sweep_failures<X>(
      {
          {"assignment", make, [&](X& x) { x = theirs; }},
          {"record assignment", make, [&](X& x) { x = record; }},
          {"SetFilters", make, [&](X& x) { x.SetFilters(theirs.filters()); }},
      },
      state_of);
}

std::string state_of(const RPO_ReplicaTypeUpdate& u) {
  // The type-level and name-level masks are included because an assignment between these updates
  // may touch them as well as the definition.
  return state_of(u.m_info) + "; mask " + std::to_string(u.m_own_change_mask) + " name " +
         text(u.m_name) + " masks " + std::to_string(u.m_type_change_mask) + "/" +
         std::to_string(u.m_named_change_mask);
}

TEST_F(RpoTypeFailureSweep, ReplicaTypeUpdate) {
  // Gives the source a name, a globalness and a definition, so that each of the three masks in the
  // state string can play a part in the assignment.
  RPO_ReplicaTypeUpdate theirs;
  theirs.SetName(GCL_String("theirs"));
  theirs.SetGlobalness(VOB_GLOBALNESS_GLOBAL);
  theirs.SetInfo(RPO_ReplicaTypeInfo(9, filters({4, 5, 6, 7})));
  const auto make = [] {
    auto u = std::make_unique<RPO_ReplicaTypeUpdate>();
    u->SetName(GCL_String("mine"));
    u->SetInfo(RPO_ReplicaTypeInfo(3, filters({1, 2})));
    return u;
  };
  using X = RPO_ReplicaTypeUpdate;
  // The starting object already has its name and definition marked, so the two setters should
  // alter the definition and leave the name as "mine".
  sweep_failures<X>(
      {
          {"assignment", make, [&](X& x) { x = theirs; }},
          {"SetInfo", make, [&](X& x) { x.SetInfo(theirs.m_info); }},
          {"SetFilters", make, [&](X& x) { x.SetFilters(theirs.m_info.filters()); }},
      },
      state_of);
}

// ---- attributes and the hyperlink type's attribute types ----

class RpoAttributeFailureSweep : public RpoWorld<rpo_test::open_vob> {
 protected:
  RPO_AttributeType attype(const std::string& name) {
    sim_test::TypeFacts facts;
    facts.occurs = VOB_OCCURS_VER_PER_ELEM;
    facts.globalness = VOB_GLOBALNESS_LOCAL;
    facts.master_kind = VOB_MASTER_SHARED;
    uint32_t dbid = sim_test::add_type(replica(), VOB_MTYPE_ATTRIBUTE_TYPE, name, facts);
    sim_test::set_attype(replica(), dbid, rpo_test::attype_of(VOB_VTYPE_STRING));
    GCL_Status st;
    RPO_AttributeType t(st, vob(), dbid);
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    return t;
  }
};

vob_value_s string_value(const char* s) {
  vob_value_s value{};
  value.type = VOB_VTYPE_STRING;
  // The cast only fits the C record's pointer type. The text still belongs to the caller, so it
  // must not be written to or freed through this value.
  value.u.s = const_cast<char*>(s);
  return value;
}

RPO_Attribute attribute(const RPO_AttributeType& type, const char* value) {
  RPO_Attribute a;
  a.m_type = type;
  // The temporary is destroyed at the end of this statement, so m_value must not be left sharing
  // an owned text with it, or that text would be freed twice.
  a.m_value = RPO_Value(string_value(value));
  return a;
}

std::string state_of(const RPO_Attribute& a) {
  const vob_value_s& v = a.m_value.value();
  // Reads the union as a string, so this may be used on string attributes only. A null text is
  // replaced because building a std::string from a null pointer is undefined.
  return std::to_string(a.m_type.dbid()) + "=" + (v.u.s ? v.u.s : "(none)");
}

std::string state_of(const RPO_AttributeList& list) {
  std::string s;
  // Entries are written in list order, so a shifted, doubled or lost entry changes the string.
  for (unsigned k = 0; k < list.Length(); ++k) s += state_of(list[k]) + " ";
  return s;
}

TEST_F(RpoAttributeFailureSweep, AttributesAndAttributeLists) {
  const RPO_AttributeType mine_type = attype("MINE"), their_type = attype("THEIRS");
  // Type and text both differ from the starting attribute, so a failure between copying the one
  // and the other would show as a dbid beside the wrong text.
  const RPO_Attribute theirs = attribute(their_type, "their value, longer than mine");
  sweep_failures<RPO_Attribute>(
      {{"assignment", [&] { return std::make_unique<RPO_Attribute>(attribute(mine_type, "m")); },
        [&](RPO_Attribute& x) { x = theirs; }}},
      state_of);

  RPO_AttributeList others(2);
  for (const char* v : {"p", "q", "r"}) others.Append(attribute(their_type, v));
  // Three attributes of one type, told apart by their texts a, b and c, in a list created with
  // size 2.
  const auto make = [&] {
    auto list = std::make_unique<RPO_AttributeList>(2);
    for (const char* v : {"a", "b", "c"}) list->Append(attribute(mine_type, v));
    return list;
  };
  using L = RPO_AttributeList;
  // Index 1 is "b". The operations on the middle make neighbours move or give up their place,
  // which is where two entries could end up owning one text. Note the argument order: Insert()
  // takes the attribute first, Replace() the index first.
  sweep_failures<L>(
      {
          {"assignment", make, [&](L& x) { x = others; }},
          {"Insert in the middle", make, [&](L& x) { x.Insert(theirs, 1); }},
          {"Remove the middle", make, [](L& x) { x.Remove(1); }},
          {"Replace", make, [&](L& x) { x.Replace(1, theirs); }},
      },
      state_of);
}

std::string state_of(const RPO_HyperlinkTypeUpdate& u) {
  // Shows the mask beside the dbids, so a list that changes without its mark, or the reverse, is
  // visible.
  std::string s = "mask " + std::to_string(u.m_own_change_mask) + " types";
  for (unsigned k = 0; k < u.m_attribute_types.Length(); ++k)
    s += " " + std::to_string(u.m_attribute_types[k].dbid());
  return s;
}

TEST_F(RpoAttributeFailureSweep, HyperlinkTypeUpdate) {
  RPO_AttributeTypeList types(2);
  for (const char* name : {"T1", "T2", "T3"}) types.Append(attype(name));
  const RPO_AttributeType first = attype("T0");
  const auto make = [&] {
    auto u = std::make_unique<RPO_HyperlinkTypeUpdate>();
    // Appended to the member itself, without the setter, so the starting update holds T0 with no
    // mark set by this step. SetAttributeTypes() then has both the list and the mask to bring to
    // the new state.
    u->m_attribute_types.Append(first);
    return u;
  };
  using X = RPO_HyperlinkTypeUpdate;
  sweep_failures<X>(
      {
          {"SetAttributeTypes", make, [&](X& x) { x.SetAttributeTypes(types); }},
          {"copy", make, [](X& x) { X copy(x); }},
      },
      state_of);
}

}  // namespace rpo_type_failure_sweep
