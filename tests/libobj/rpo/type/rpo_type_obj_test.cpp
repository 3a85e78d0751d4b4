// The type-object base: the name tables, the records' conversions, handles
// made from other handles, lists from typed lists, the print-out when a
// value cannot be read, and what update applies for a generic body.
#include <gtest/gtest.h>

#include <sstream>

#include "rpo_branch_type_list.h"
#include "rpo_element_type.h"
#include "rpo_label_type.h"
#include "rpo_label_type_list.h"
#include "rpo_status_codes.h"
#include "rpo_type_obj.h"
#include "rpo_type_obj_list.h"
#include "rpo_type_obj_update.h"
#include "libobj/rpo/rpo_test.h"

namespace {

class RpoTypeObj : public RpoWorld<rpo_test::open_vob> {};

// Each row feeds one integer to all three lookups, because the tables end at different values.
// Occurs and globalness have names for 0 to 3, while master kind stops at 2, so 3 already falls
// back to "UNKNOWN MASTER_KIND". The rows 7 and -1 check both sides of the range, where the
// lookups still have to return a string.
TEST_F(RpoTypeObj, NameTables) {
  struct Row {
    int value;
    const char* occurs;
    const char* globalness;
    const char* master;
  } rows[] = {
      {0, "VOB_OCCURS_NULL", "VOB_GLOBALNESS_NONE", "VOB_MASTER_NULL"},
      {1, "VOB_OCCURS_VER_PER_ELEM", "VOB_GLOBALNESS_GLOBAL", "VOB_MASTER_SHARED"},
      {2, "VOB_OCCURS_VER_PER_BRANCH", "VOB_GLOBALNESS_LOCAL", "VOB_MASTER_UNSHARED"},
      {3, "VOB_OCCURS_VER_PER_VER", "VOB_GLOBALNESS_AS_IS", "UNKNOWN MASTER_KIND"},
      {7, "UNKNOWN OCCURS", "UNKNOWN GLOBALNESS", "UNKNOWN MASTER_KIND"},
      {-1, "UNKNOWN OCCURS", "UNKNOWN GLOBALNESS", "UNKNOWN MASTER_KIND"},
  };
  for (const Row& r : rows) {
    EXPECT_STREQ(RPO_TypeObjRep::occurs_as_string(r.value), r.occurs) << r.value;
    EXPECT_STREQ(RPO_TypeObjRep::globalness_as_string(r.value), r.globalness) << r.value;
    EXPECT_STREQ(RPO_TypeObjRep::masterkind_as_string(r.value), r.master) << r.value;
  }
}

TEST_F(RpoTypeObj, RecordsConvert) {
  RPO_TypeObjUpdate fresh;
  EXPECT_FALSE(fresh.Changed());
  EXPECT_FALSE(fresh.Redefined());
  // IsA compares the exact record type, while IsKindOf also accepts the types above it, so a type
  // record counts as a named-object record but not as a label type record.
  EXPECT_EQ(fresh.IsA(), RPO_Update::TypeObjUpdate);
  EXPECT_TRUE(fresh.IsKindOf(RPO_Update::NamedObjUpdate));
  EXPECT_FALSE(fresh.IsKindOf(RPO_Update::LabelTypeUpdate));

  // Changed and Redefined answer different questions. A comment alone makes the record Changed,
  // yet the type mask stays 0, so nothing about the type's definition is asked for.
  RPO_VobObjectUpdate plain;
  plain.SetComments("c");
  RPO_TypeObjUpdate from_plain(plain);
  EXPECT_EQ(from_plain.m_type_change_mask, 0u);
  EXPECT_FALSE(from_plain.Redefined());
  EXPECT_TRUE(from_plain.Changed()) << "the comment travels";

  RPO_LabelTypeUpdate label;
  label.SetOccurs(VOB_OCCURS_VER_PER_BRANCH);
  label.SetMasterKind(VOB_MASTER_SHARED);
  EXPECT_EQ(label.IsA(), RPO_Update::LabelTypeUpdate);
  EXPECT_TRUE(label.Redefined());
  // Converting between two concrete type records keeps the fields they share along with their mask
  // bits, here occurs 2 and master kind 1. The own mask has to start at 0, since its bits describe
  // fields of one concrete type only.
  RPO_ElementTypeUpdate element(label);
  EXPECT_EQ(element.m_occurs, 2);
  EXPECT_EQ(element.m_master_kind, 1);
  EXPECT_EQ(element.m_type_change_mask, unsigned(RPO_TypeObjUpdate::OccursSet |
                                                 RPO_TypeObjUpdate::MasterKindSet));
  EXPECT_EQ(element.m_own_change_mask, 0u);

  RPO_ElementTypeUpdate own;
  own.SetPtime(true);
  own.SetTypeManager("m");
  EXPECT_TRUE(own.Redefined());
  EXPECT_TRUE(own.Changed());
  // The cast selects the conversion from the base record instead of the copy constructor. As the
  // source really is an element type record, its own mask and the manager name must survive.
  RPO_ElementTypeUpdate copied(static_cast<const RPO_Update&>(own));
  EXPECT_EQ(copied.m_own_change_mask, own.m_own_change_mask);
  EXPECT_STREQ(copied.m_type_manager.c_str(), "m");
  // In the other direction the element-only flags are dropped. Only such fields were set in own,
  // so the label record ends up with nothing to redefine.
  RPO_LabelTypeUpdate back(own);
  EXPECT_EQ(back.m_own_change_mask, 0u);
  EXPECT_FALSE(back.Redefined());
}

TEST_F(RpoTypeObj, HandlesFromOtherHandles) {
  GCL_Status st;
  RPO_LabelType label(st, vob(), add_type(VOB_MTYPE_LABEL_TYPE, "REL"));
  ASSERT_TRUE(st.is_ok());
  // A handle made from another handle shares its body and adds a reference: label and shared
  // together give a count of 2.
  RPO_TypeObj shared(label);
  EXPECT_EQ(shared._xxx_body(), label._xxx_body());
  EXPECT_EQ(label.body()->reference_count(), 2);

  // A file element is no type object, so the conversion leaves the handle with no body at all
  // instead of failing through a status.
  RPO_VobObject element(st, vob(), add_plain(VOB_MTYPE_FILE_ELEMENT));
  RPO_TypeObj none(element);
  EXPECT_EQ(none._xxx_body(), nullptr);
  // An element type is a type object but not a label type. Casting to the common base makes the
  // conversion judge the body it is given, not the handle's static class.
  RPO_LabelType not_label(static_cast<const RPO_VobObject&>(
      RPO_ElementType(st, vob(), predefined(VOB_MTYPE_ELEMENT_TYPE, "file"))));
  EXPECT_EQ(not_label._xxx_body(), nullptr);

  RPO_TypeObj by_name(st, vob(), RPO_MetaType(VOB_MTYPE_LABEL_TYPE), "REL");
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(by_name.dbid(), label.dbid());
  // An unknown name reports RPO_E_NOT_FOUND, and the handle still answers body() with one that
  // says it is null.
  RPO_TypeObj missing(st, vob(), RPO_MetaType(VOB_MTYPE_LABEL_TYPE), "NONE");
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_TRUE(missing.body()->is_null());
}

TEST_F(RpoTypeObj, ListsFromTypedLists) {
  RPO_LabelTypeList labels(4);
  RPO_TypeObjList from_empty(labels, 4);
  EXPECT_TRUE(from_empty.IsEmpty());

  // Three items go into a list made with 2, and again into the copy made with 2, so that argument
  // is no upper limit on the length.
  RPO_BranchTypeList branches(2);
  GCL_Status st;
  for (const char* name : {"b1", "b2", "b3"})
    branches.Append(RPO_BranchType(st, vob(), add_type(VOB_MTYPE_BRANCH_TYPE, name)));
  RPO_TypeObjList all(branches, 2);
  ASSERT_EQ(all.Length(), 3u);
  // The converted list must hold the very same bodies in the same order, not new ones for the same
  // objects.
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(all[i]._xxx_body(), branches[i]._xxx_body()) << i;
}

TEST_F(RpoTypeObj, PrintOutWithoutOccurs) {
  GCL_Status st;
  RPO_LabelType label(
      st, vob(),
      add_type(VOB_MTYPE_LABEL_TYPE, "REL",
               values(VOB_OCCURS_VER_PER_ELEM, VOB_GLOBALNESS_LOCAL, VOB_MASTER_UNSHARED)));
  // The print-out treats its reads differently. When occurs cannot be read, its line is left out
  // without an error and the rest still prints; when globalness fails, further down, an ERROR line
  // and the library's message appear.
  sim_test::fail("vob_type_get_occurs", 1, 3207, "occurs unreadable");
  std::ostringstream os;
  os << *label.body();
  std::string out = os.str();
  EXPECT_NE(out.find("Master Kind: VOB_MASTER_UNSHARED"), std::string::npos) << out;
  EXPECT_NE(out.find("Globalness: VOB_GLOBALNESS_LOCAL"), std::string::npos) << out;
  EXPECT_EQ(out.find("Occurs"), std::string::npos) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_NE(out.find("Name: REL"), std::string::npos) << out;

  sim_test::fail("vob_type_get_globalness", 1, 3208, "no globalness");
  std::ostringstream again;
  again << *label.body();
  EXPECT_NE(again.str().find("ERROR: Failed to get global.\n"), std::string::npos) << again.str();
  EXPECT_NE(again.str().find("no globalness"), std::string::npos) << again.str();
}

TEST_F(RpoTypeObj, GettersAndFailures) {
  GCL_Status st;
  // The three values differ (3, 1 and 2), so a getter that read the wrong attribute would show.
  // The out-variables start at 9, which none of the getters should return here.
  uint32_t d = add_type(VOB_MTYPE_LABEL_TYPE, "REL",
                        values(VOB_OCCURS_VER_PER_VER, VOB_GLOBALNESS_GLOBAL, VOB_MASTER_UNSHARED));
  RPO_TypeObj t(st, vob(), d);
  vob_occurs_t occ = 9;
  vob_globalness_t glob = 9;
  vob_master_kind_t kind = 9;
  t.occurs(st, occ);
  t.globalness(st, glob);
  t.master_kind(st, kind);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(occ, 3);
  EXPECT_EQ(glob, 1);
  EXPECT_EQ(kind, 2);
  // The count given to fail starts at this point: master_kind has already made one successful
  // call, and the next one is refused.
  sim_test::fail("vob_type_get_master_kind", 1, 3209, "refused");
  t.master_kind(st, kind);
  EXPECT_EQ(st.value(), 3209);
  // On failure the public getter overwrites the earlier 2 with 0. master_kind_util behaves
  // differently and leaves the caller's value alone.
  EXPECT_EQ(kind, 0);
  EXPECT_NE(std::string(st.error_message().c_str()).find("refused"), std::string::npos);

  // The generic body takes any object; the type calls then refuse it.
  RPO_TypeObj plain(st, vob(), add_plain(VOB_MTYPE_FILE_ELEMENT));
  EXPECT_TRUE(st.is_ok());
  plain.occurs(st, occ);
  EXPECT_NE(st.value(), 0);
}

// The derived bodies' reading of the master kind: the library's answer and
// code as they come, the out-value written by the library alone.
TEST_F(RpoTypeObj, MasterKindUtilReadsTheVob) {
  GCL_Status st;
  uint32_t d = add_type(VOB_MTYPE_LABEL_TYPE, "REL",
                        values(VOB_OCCURS_VER_PER_VER, VOB_GLOBALNESS_GLOBAL, VOB_MASTER_UNSHARED));
  RPO_TypeObj t(st, vob(), d);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  vob_master_kind_t kind = 9;
  // A stale code is put in the status first, to show that a successful read replaces it.
  st.set(5);
  t.body()->master_kind_util(st, kind);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(kind, VOB_MASTER_UNSHARED);
  // Argument 0 is the VOB handle, so the dbid is at index 1.
  EXPECT_EQ(sim_test::last_args("vob_type_get_master_kind").at(1), std::to_string(d));

  sim_test::fail("vob_type_get_master_kind", 1, 3209, "refused\n");
  kind = 9;
  t.body()->master_kind_util(st, kind);
  EXPECT_EQ(st.value(), 3209);
  EXPECT_EQ(kind, 9) << "left to the library";
  EXPECT_NE(std::string(st.error_message().c_str()).find("refused"), std::string::npos);
  // A refusal by the library is an ordinary status; no internal error is recorded for it, unlike a
  // call on the null body.
  EXPECT_TRUE(sim_test::internal_errors().empty());
}

TEST_F(RpoTypeObj, NullBodiesAreCheckedBeforeAnyCall) {
  // The null body is one shared instance, so asking twice gives the same pointer.
  RPO_TypeObjRep* null = RPO_TypeObjRep::null_instance();
  EXPECT_EQ(null, RPO_TypeObjRep::null_instance());
  GCL_Status st;
  vob_master_kind_t kind = 5;
  null->master_kind_util(st, kind);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  RPO_VobObject out;
  null->supertype_util(st, out);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  ASSERT_EQ(sim_test::internal_errors().size(), 2u);
  EXPECT_EQ(sim_test::internal_errors()[0].source, "libobj/rpo/rpo_type_obj_rep");
  // The recorded line tells which check fired: 209 belongs to master_kind_util and 238 to
  // supertype_util, in the order of the calls above.
  EXPECT_EQ(sim_test::internal_errors()[0].line, 209);
  EXPECT_EQ(sim_test::internal_errors()[1].line, 238);
  EXPECT_EQ(sim_test::calls("vob_type_get_master_kind"), 0);
  EXPECT_EQ(sim_test::calls("vob_type_next_supertypes"), 0);
  sim_test::clear_internal_errors();
}

TEST_F(RpoTypeObj, GenericUpdateAppliesOnlyTheObjectPart) {
  GCL_Status st;
  uint32_t d = add_type(VOB_MTYPE_LABEL_TYPE, "REL",
                        values(VOB_OCCURS_VER_PER_ELEM, VOB_GLOBALNESS_GLOBAL, VOB_MASTER_SHARED));
  // The object is a label type, but the handle was made as RPO_TypeObj, so the update runs in the
  // generic body.
  RPO_TypeObj t(st, vob(), d);
  RPO_TypeObjUpdate record;
  record.SetMasterKind(VOB_MASTER_UNSHARED);
  record.SetName("RENAMED");
  // The update reports success although neither the master kind nor the name is applied, so an ok
  // status alone does not prove that a type was changed.
  t.update(st, record, "why");
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  // The stored facts are read straight from the simulator, so the check does not depend on the
  // handle under test.
  EXPECT_EQ(facts(d).master_kind, VOB_MASTER_SHARED);
  EXPECT_EQ(sim_test::calls("vob_obj_set_name"), 0);
  EXPECT_EQ(sim_test::calls("vob_lbtype_redefine"), 0);
  EXPECT_STREQ(t.name().c_str(), "REL");
}

}  // namespace
