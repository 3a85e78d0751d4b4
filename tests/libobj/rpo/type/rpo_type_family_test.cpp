// Tests of RPO_TypeFamily, RPO_TypeFamilyRep and RPO_TypeFamilyUpdate over every type family.
// One suite over the label, branch, element and replica families: the
// (VOB, dbid) constructor on another kind's object and the precedence of
// update's two failures; and one over every type family: a lookup by the
// family's selector, with and without a VOB, and a database-id selector
// naming another kind's object.
#include <gtest/gtest.h>

#include "rpo_attribute_type.h"
#include "rpo_branch_type.h"
#include "rpo_element_type.h"
#include "rpo_hyperlink_type.h"
#include "rpo_label_type.h"
#include "rpo_replica_type.h"
#include "rpo_status_codes.h"
#include "rpo_trigger_type.h"
#include "libobj/rpo/rpo_test.h"

namespace {

using namespace rpo_test;

// Compile-time table that lets one typed test body serve several families. The primary template is
// declared but not defined, so a test instantiated for a type without a specialization below fails
// to compile. mtype is used to create objects, kind is the prefix of a selector, and redefine is
// the name of the library call whose count and failures the update test controls.
template <class T>
struct Family;
template <>
struct Family<RPO_LabelType> {
  static constexpr vob_mtype_t mtype = VOB_MTYPE_LABEL_TYPE;
  static constexpr const char* kind = "lbtype";
  static constexpr const char* redefine = "vob_lbtype_redefine";
  static sim_test::TypeFacts facts() { return sim_test::TypeFacts(); }
  // Each change() must set a field that belongs to the family itself, because the update test
  // asserts Redefined() on the record before it counts any redefinition calls.
  static void change(RPO_LabelTypeUpdate& r) { r.SetOccurs(VOB_OCCURS_VER_PER_BRANCH); }
};
template <>
struct Family<RPO_BranchType> {
  static constexpr vob_mtype_t mtype = VOB_MTYPE_BRANCH_TYPE;
  static constexpr const char* kind = "brtype";
  static constexpr const char* redefine = "vob_brtype_redefine";
  static sim_test::TypeFacts facts() { return sim_test::TypeFacts(); }
  static void change(RPO_BranchTypeUpdate& r) { r.SetOccurs(VOB_OCCURS_VER_PER_BRANCH); }
};
template <>
struct Family<RPO_ElementType> {
  static constexpr vob_mtype_t mtype = VOB_MTYPE_ELEMENT_TYPE;
  static constexpr const char* kind = "eltype";
  static constexpr const char* redefine = "vob_eltype_redefine";
  // Facts handed to add_type when the update test creates its object. The element family names a
  // manager; the other three families go with the default facts.
  static sim_test::TypeFacts facts() {
    sim_test::TypeFacts f;
    f.manager = "mgr";
    return f;
  }
  static void change(RPO_ElementTypeUpdate& r) {
    r.SetSupertype(0);
    r.SetPtime(true);
  }
};
template <>
struct Family<RPO_ReplicaType> {
  static constexpr vob_mtype_t mtype = VOB_MTYPE_REPLICA_TYPE;
  static constexpr const char* kind = "rplctype";
  static constexpr const char* redefine = "vob_rptype_redefine";
  static sim_test::TypeFacts facts() { return sim_test::TypeFacts(); }
  static void change(RPO_ReplicaTypeUpdate& r) { r.SetGatewayDbid(7); }
};

// The three families whose (VOB, dbid) constructor takes any object share
// only the selector constructors with the four above.
template <>
struct Family<RPO_TriggerType> {
  // With no redefine, facts or change here, adding this family to the Families list would stop
  // UpdateReportsTheBaseFailureFirst from compiling. The selector test needs just mtype and kind.
  static constexpr vob_mtype_t mtype = VOB_MTYPE_TRIGGER_TYPE;
  static constexpr const char* kind = "trtype";
};
template <>
struct Family<RPO_AttributeType> {
  static constexpr vob_mtype_t mtype = VOB_MTYPE_ATTRIBUTE_TYPE;
  static constexpr const char* kind = "attype";
};
template <>
struct Family<RPO_HyperlinkType> {
  static constexpr vob_mtype_t mtype = VOB_MTYPE_HYPERLINK_TYPE;
  static constexpr const char* kind = "hltype";
};

// Takes the family's update record type from the type itself: the pointer that body() returns is
// stripped to get Rep, and Rep names its UpdateRecord. Both aliases are instantiated with the
// class, so every type used with this fixture or one derived from it needs them, even where the
// tests use no record.
template <class T>
class RpoTypeFamily : public RpoWorld<rpo_test::open_vob> {
 protected:
  using Rep = typename std::remove_pointer<decltype(std::declval<T>().body())>::type;
  using Record = typename Rep::UpdateRecord;
  // A type object of another family.
  uint32_t other_kind() {
    // Labels get a branch type and every other family gets a label type, so the object is never of
    // the family under test. For RPO_LabelType the result is a branch type named OTHER, for
    // RPO_ReplicaType a label type.
    return add_type(Family<T>::mtype == VOB_MTYPE_LABEL_TYPE ? VOB_MTYPE_BRANCH_TYPE
                                                             : VOB_MTYPE_LABEL_TYPE,
                    "OTHER");
  }
};

typedef ::testing::Types<RPO_LabelType, RPO_BranchType, RPO_ElementType, RPO_ReplicaType>
    Families;
TYPED_TEST_SUITE(RpoTypeFamily, Families);

TYPED_TEST(RpoTypeFamily, DbidConstructorChecksTheMetaType) {
  using F = Family<TypeParam>;
  GCL_Status st;
  uint32_t mine = this->add_type(F::mtype, "MINE");
  TypeParam ok(st, this->vob(), mine);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();

  // This object exists and its meta type can be read, so the error has to come from comparing
  // kinds. The status carries the code with an empty message, and the handle keeps the VOB and
  // dbid it was given.
  uint32_t other = this->other_kind();
  TypeParam wrong(st, this->vob(), other);
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_STREQ(st.error_message().c_str(), "");
  EXPECT_EQ(wrong.dbid(), other) << "still bound";
  EXPECT_EQ(this->vob(), wrong.vob());

  // Arms the next meta-type read to fail with 3210. The library's own code must come through
  // rather than RPO_E_WRONG_KIND, and the handle is bound to its dbid even though its kind was not
  // established.
  sim_test::fail("vob_obj_get_mtype", 1, 3210);
  TypeParam unread(st, this->vob(), mine);
  EXPECT_EQ(st.value(), 3210);
  EXPECT_EQ(unread.dbid(), mine);

  // Two separately default-constructed handles must return the same body pointer, so the null body
  // is shared and not allocated for each handle.
  TypeParam null_handle;
  EXPECT_TRUE(null_handle.body()->is_null());
  EXPECT_EQ(null_handle.body(), TypeParam().body()) << "one null body per family";
}

// A typed suite is tied to one list of types, so the longer list needs a fixture class of its own.
// Deriving it keeps other_kind() and the helpers of the world available.
template <class T>
class RpoTypeSelectors : public RpoTypeFamily<T> {};

typedef ::testing::Types<RPO_LabelType, RPO_BranchType, RPO_ElementType, RPO_ReplicaType,
                         RPO_TriggerType, RPO_AttributeType, RPO_HyperlinkType>
    EveryFamily;
TYPED_TEST_SUITE(RpoTypeSelectors, EveryFamily);

TYPED_TEST(RpoTypeSelectors, SelectorsOfTheFamilyAndOfDatabaseIds) {
  using F = Family<TypeParam>;
  GCL_Status st;
  uint32_t mine = this->add_type(F::mtype, "MINE");
  // For labels the text begins lbtype:MINE@vob: and ends with the tag, so the selector alone is
  // enough to find the VOB.
  TypeParam by_name(st, this->selector(std::string(F::kind) + ":MINE@vob:" + this->vob_tag()));
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(by_name.dbid(), mine);
  TypeParam by_dbid(st, this->selector(this->dbid_selector(mine)));
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(by_dbid.dbid(), mine);
  // This selector names no VOB, so the lookup depends on the VOB passed as the last argument.
  TypeParam in_vob(st, this->selector(std::string(F::kind) + ":MINE"), this->vob());
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(in_vob.dbid(), mine);

  uint32_t other = this->other_kind();
  // The count is taken before the lookup so that the check is for exactly one more row, whatever
  // was printed earlier. This path differs from the (VOB, dbid) constructor, which gives
  // RPO_E_WRONG_KIND with no message text.
  int rows = printed(_rpo_rpo_msg_table, RPO_MSG_SELECTOR_MTYPE_MISMATCH);
  TypeParam wrong(st, this->selector(this->dbid_selector(other)));
  EXPECT_EQ(st.value(), RPO_E_BAD_OBJECT);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_SELECTOR_MTYPE_MISMATCH), rows + 1);
  EXPECT_EQ(wrong.dbid(), other) << "bound to what it found";
}

TYPED_TEST(RpoTypeFamily, UpdateReportsTheBaseFailureFirst) {
  using F = Family<TypeParam>;
  GCL_Status st;
  uint32_t mine = this->add_type(F::mtype, "MINE", F::facts());
  TypeParam t(st, this->vob(), mine);
  typename TestFixture::Record record;
  // The record now holds work for both halves of an update: a family field, which leads to the
  // redefine call, and a comment, which leads to vob_event_change_comment. The cases below fail
  // one half, then both.
  F::change(record);
  record.SetComments("new comment");
  ASSERT_TRUE(record.Redefined());

  t.update(st, record, "why");
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::calls(F::redefine), 1);

  sim_test::fail(F::redefine, 1, 3211);
  t.update(st, record, "why");
  EXPECT_EQ(st.value(), 3211) << "the redefinition's failure when the rest worked";

  // The failure armed earlier was used up by the previous update, so it is armed again. With both
  // calls set to fail, 3211 and 3212 are both possible results, and the caller must see 3212.
  sim_test::fail(F::redefine, 1, 3211);
  sim_test::fail("vob_event_change_comment", 1, 3212);
  t.update(st, record, "why");
  EXPECT_EQ(st.value(), 3212) << "the base update's failure wins";

  // A record of another family carries nothing of this family's own.
  RPO_VobObjectUpdate plain;
  // Calls accumulate over the whole test, so the check compares with a count taken here instead of
  // a fixed number.
  long before = sim_test::calls(F::redefine);
  t.update(st, plain, "why");
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::calls(F::redefine), before);
}

}  // namespace
