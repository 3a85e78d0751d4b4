// Hyperlink types: occurs of each end, every attribute type through any
// number of batches (a redefinition keeps all of them), what a redefinition
// reads back and sends, the change record, the print-out and conversions.
#include <gtest/gtest.h>

#include <sstream>

#include "libobj/rpo/rpo_test.h"
#include "rpo_attribute_type_list.h"
#include "rpo_hyperlink_type.h"
#include "rpo_hyperlink_type_list.h"
#include "rpo_label_type.h"
#include "rpo_type_obj_list.h"

namespace {

using rpo_test::S;

// Shares the hyperlink world with the manager tests, so type_ is an existing hyperlink type named
// Design.
class RpoHyperlinkType : public RpoWorld<rpo_test::hlink_world> {
 protected:
  // Creates n attribute types named at0, at1 and so on, and returns their dbids in that order,
  // which the tests compare with what the library reads and sends.
  std::vector<uint32_t> add_attypes(int n) {
    std::vector<uint32_t> ids;
    for (int i = 0; i < n; ++i)
      ids.push_back(add_named(VOB_MTYPE_ATTRIBUTE_TYPE, "at" + std::to_string(i)));
    return ids;
  }
  RPO_HyperlinkType handle(uint32_t dbid) {
    GCL_Status st;
    RPO_HyperlinkType t(st, vob(), dbid);
    EXPECT_TRUE(st.is_ok());
    return t;
  }
};

TEST_F(RpoHyperlinkType, TwentyAttributeTypesSurviveARedefinition) {
  std::vector<uint32_t> ids = add_attypes(20);
  // The stored facts are occurs 1 for the from end and 2 for the to end, plus twenty attribute
  // types, more than one batch can return.
  uint32_t t = sim_test::add_hltype(replica(), "Wide", sim_test::HltypeFacts{1, 2, ids});
  RPO_HyperlinkType type = handle(t);
  GCL_Status st;
  RPO_AttributeTypeList read(32);
  type.body()->attribute_types(st, read);
  EXPECT_TRUE(st.is_ok());
  ASSERT_EQ(read.Length(), 20u);
  // The last element is checked because it can only be right if the later batches were appended in
  // order.
  EXPECT_EQ(read[19].dbid(), ids[19]);

  RPO_HyperlinkTypeUpdate record;
  // Only the to end is set. A redefinition sends the complete set of values, so the from end and
  // the twenty attribute types must be read back first, or they would be lost.
  record.SetToOccurs(VOB_OCCURS_VER_PER_VER);
  type.update(st, record, "widen");
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  sim_test::HltypeFacts facts = sim_test::hltype_facts(replica(), t);
  EXPECT_EQ(facts.attr_types, ids);
  EXPECT_EQ(facts.from_occurs, VOB_OCCURS_VER_PER_ELEM);
  EXPECT_EQ(facts.to_occurs, VOB_OCCURS_VER_PER_VER);
  std::vector<std::string> sent = sim_test::last_args("vob_hltype_redefine");
  EXPECT_EQ(sent[4], "3");  // globalness as is
  EXPECT_EQ(sent[5], "0");
  // Index 8 carries the number of attribute types sent.
  EXPECT_EQ(sent[8], "20");
}

TEST_F(RpoHyperlinkType, RedefinitionSendsWhatTheRecordSetsAndNothingElse) {
  uint32_t t = sim_test::add_hltype(replica(), "T", sim_test::HltypeFacts{1, 1, add_attypes(2)});
  RPO_HyperlinkType type = handle(t);
  GCL_Status st;
  long calls = sim_test::calls("vob_hltype_redefine");
  // An empty record makes no library call at all.
  type.body()->redefine(st, RPO_HyperlinkTypeUpdate(), "none");
  EXPECT_EQ(sim_test::calls("vob_hltype_redefine"), calls);

  RPO_HyperlinkTypeUpdate only_base;
  // This sets the occurs of the general type part, not that of either end. It still counts as a
  // redefinition, and the two existing attribute types are read back and sent along.
  only_base.SetOccurs(VOB_OCCURS_VER_PER_BRANCH);
  EXPECT_TRUE(only_base.Redefined());
  type.body()->redefine(st, only_base, "base");
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::last_args("vob_hltype_redefine")[8], "2");

  RPO_HyperlinkTypeUpdate empty;
  // Setting an empty list is not the same as leaving it unset: the count sent is 0, which clears
  // the types, where an unset list would have sent 2.
  empty.SetAttributeTypes(RPO_AttributeTypeList(4));
  // The record is handed its own member as the argument, so the setter has to cope with source and
  // target being the same list.
  empty.SetAttributeTypes(empty.m_attribute_types);
  EXPECT_EQ(empty.m_own_change_mask, 4u);
  type.body()->redefine(st, empty, "clear");
  EXPECT_EQ(sim_test::last_args("vob_hltype_redefine")[8], "0");

  sim_test::fail("vob_hltype_get_occurs");
  RPO_HyperlinkTypeUpdate to_only;
  // With only the to end set, the from end must be read back. That read fails here, and nothing
  // may be sent with a value that is not known.
  to_only.SetToOccurs(VOB_OCCURS_VER_PER_BRANCH);
  calls = sim_test::calls("vob_hltype_redefine");
  type.body()->redefine(st, to_only, "fails");
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(sim_test::calls("vob_hltype_redefine"), calls);
}

TEST_F(RpoHyperlinkType, RecordConversions) {
  RPO_HyperlinkTypeUpdate source;
  source.SetFromOccurs(VOB_OCCURS_VER_PER_BRANCH);
  GCL_Status st;
  RPO_AttributeTypeList list(4);
  list.Append(RPO_AttributeType(st, vob(), add_named(VOB_MTYPE_ATTRIBUTE_TYPE, "a")));
  source.SetAttributeTypes(list);
  // The cast to the base class selects the conversion from a general record instead of the copy
  // constructor.
  RPO_HyperlinkTypeUpdate copy{static_cast<const RPO_Update&>(source)};
  // Bit 1 stands for the from occurs and bit 4 for the attribute types: 1 + 4 = 5.
  EXPECT_EQ(copy.m_own_change_mask, 5u);
  EXPECT_EQ(copy.m_from_occurs, 2);
  EXPECT_EQ(copy.m_attribute_types.Length(), 1u);
  EXPECT_EQ(copy.IsA(), RPO_Update::HyperlinkTypeUpdate);

  RPO_LabelTypeUpdate other;
  other.SetGlobalness(VOB_GLOBALNESS_GLOBAL);
  // A label record has no hyperlink part, so the own mask stays 0, but the globalness from the
  // shared part is carried over and Redefined() remains true.
  RPO_HyperlinkTypeUpdate converted{static_cast<const RPO_Update&>(other)};
  EXPECT_EQ(converted.m_own_change_mask, 0u);
  EXPECT_EQ(converted.m_attribute_types.Length(), 0u);
  EXPECT_TRUE(converted.Redefined());
}

TEST_F(RpoHyperlinkType, OccursReadsAndFailures) {
  RPO_HyperlinkType type = handle(sim_test::add_hltype(replica(), "O", {2, 3, {}}));
  GCL_Status st;
  vob_occurs_t from = 0, to = 0;
  type.body()->from_occurs(st, from);
  type.body()->to_occurs(st, to);
  EXPECT_EQ(from, 2);
  EXPECT_EQ(to, 3);
  sim_test::fail("vob_hltype_get_occurs");
  // A value that the type does not hold, so that an output left alone can be told from one that
  // was written.
  to = 9;
  type.body()->to_occurs(st, to);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(to, 9);
  // A later batch that fails leaves the caller's list as it was: nothing of
  // the first batch is appended.
  sim_test::fail("vob_type_next_attr_types", 2);
  RPO_AttributeTypeList list(4);
  RPO_HyperlinkType wide = handle(sim_test::add_hltype(replica(), "W", {0, 0, add_attypes(9)}));
  RPO_AttributeType kept(st, vob(), add_attypes(1)[0]);
  // An entry present beforehand tells an untouched list from one that was emptied or added to.
  list.Append(kept);
  wide.body()->attribute_types(st, list);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  ASSERT_EQ(list.Length(), 1u);
  EXPECT_EQ(list[0].dbid(), kept.dbid());
  EXPECT_EQ(sim_test::calls("vob_type_next_attr_types"), 2);
}

TEST_F(RpoHyperlinkType, PrintOutListsAttributeTypesOneLevelDeeper) {
  // Without attribute types the print-out shows None; with some, the label ends its line and the
  // names follow on lines of their own.
  RPO_HyperlinkType none = handle(sim_test::add_hltype(replica(), "N", {1, 2, {}}));
  std::ostringstream a;
  none.body()->insert(a);
  EXPECT_NE(a.str().find("From Occurs: "), std::string::npos) << a.str();
  EXPECT_NE(a.str().find("To Occurs: "), std::string::npos);
  EXPECT_NE(a.str().find("Attribute Types: "), std::string::npos);
  EXPECT_NE(a.str().find("None\n"), std::string::npos);

  std::vector<uint32_t> ids = add_attypes(2);
  RPO_HyperlinkType two = handle(sim_test::add_hltype(replica(), "Two", {1, 2, ids}));
  std::ostringstream b;
  two.body()->insert(b);
  EXPECT_NE(b.str().find("Attribute Types: \n"), std::string::npos) << b.str();
  EXPECT_NE(b.str().find("at0\n"), std::string::npos);
  EXPECT_NE(b.str().find("at1\n"), std::string::npos);
}

TEST_F(RpoHyperlinkType, ConversionsAndLists) {
  GCL_Status st;
  RPO_LabelType label(st, vob(), add_named(VOB_MTYPE_LABEL_TYPE, "REL"));
  // Converting a handle of another kind through the common base gives a handle without a body,
  // while a real hyperlink type keeps its dbid.
  RPO_HyperlinkType from_label(static_cast<const RPO_VobObject&>(label));
  EXPECT_EQ(from_label._xxx_body(), nullptr);
  RPO_HyperlinkType same(static_cast<const RPO_VobObject&>(handle(type_)));
  EXPECT_EQ(same.dbid(), type_);

  RPO_HyperlinkTypeList list(4);
  list.Append(handle(type_));
  list.Append(handle(sim_test::add_hltype(replica(), "Other")));
  RPO_TypeObjList types(list, 8);
  ASSERT_EQ(types.Length(), 2u);
  EXPECT_EQ(types[0].dbid(), type_);

  // The selector names the vob as well as the type, and the lookup by name must arrive at the same
  // dbid as the fixture's type_.
  RPO_HyperlinkType by_selector(st, RPO_ObjSelector(st, S("hltype:Design@vob:" + vob_tag())));
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(by_selector.dbid(), type_);
}

}  // namespace
