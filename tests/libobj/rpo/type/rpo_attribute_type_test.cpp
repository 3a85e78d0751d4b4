// Tests of RPO_AttributeType, RPO_AttributeTypeUpdate and RPO_Attribute.
// Attribute types: a redefinition resends read-back string values in one
// pair of quotes and a caller's definition as written, the print-out lines,
// the unchecked constructor, and attributes compared by type and value.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "libobj/rpo/rpo_test.h"
#include "rpo_attribute_list.h"
#include "rpo_attribute_type.h"
#include "rpo_attribute_type_list.h"
#include "rpo_label_type.h"
#include "rpo_type_obj_list.h"
#include "sim_test_attrs.h"
#include "sim_test_types.h"

namespace {

// Drives attribute-type handles against a simulated vob, then looks at the recorded call arguments
// and the stored facts. A redefinition sends a whole definition, so what the caller left unset is
// first read from the library, converted, and only then sent by vob_attype_redefine; a failure on
// the way stops the rest. Further tests cover the print-out, conversions between handles and
// lists, and the comparison of attributes.
class RpoAttributeType : public RpoWorld<rpo_test::open_vob> {
 protected:
  uint32_t add_attype(const std::string& name, const sim_test::AttypeFacts& f,
                      vob_occurs_t occurs = VOB_OCCURS_VER_PER_ELEM,
                      vob_master_kind_t master_kind = VOB_MASTER_SHARED) {
    sim_test::TypeFacts facts;
    facts.occurs = occurs;
    facts.globalness = VOB_GLOBALNESS_LOCAL;
    facts.master_kind = master_kind;
    uint32_t d = sim_test::add_type(replica(), VOB_MTYPE_ATTRIBUTE_TYPE, name, facts);
    sim_test::set_attype(replica(), d, f);
    return d;
  }
  RPO_AttributeType handle(uint32_t dbid) {
    GCL_Status st;
    RPO_AttributeType t(st, vob(), dbid);
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    return t;
  }
};

TEST_F(RpoAttributeType, AMasterKindChangeResendsStringValuesInOnePairOfQuotes) {
  sim_test::AttypeFacts f;
  f.kind = VOB_VTYPE_STRING;
  f.def = "abc";
  f.enums = {"x", "y"};
  uint32_t d = add_attype("S", f, VOB_OCCURS_VER_PER_BRANCH, VOB_MASTER_SHARED);
  RPO_TypeObjUpdate u;
  // Only the master kind is set, so occurs and the definition are read back, while globalness goes
  // out as a value that leaves it alone.
  u.SetMasterKind(VOB_MASTER_UNSHARED);
  GCL_Status st;
  handle(d).update(st, u, GCL_String("why"));
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  auto args = sim_test::last_args("vob_attype_strs_to_vinfo");
  EXPECT_EQ(args[0], "string");
  // The quotes are part of the text sent, and the conversion takes one pair off again, so the
  // store below holds plain abc and not a quoted one.
  EXPECT_EQ(args[1], "\"abc\"");
  EXPECT_EQ(args[6], "\"y\",\"x\"");  // read back reversed
  auto redefine = sim_test::last_args("vob_attype_redefine");
  EXPECT_EQ(redefine[2], "2");  // occurs as read
  EXPECT_EQ(redefine[3], "3");  // globalness as is
  EXPECT_EQ(redefine[5], "2");
  sim_test::AttypeFacts stored = sim_test::attype_facts(replica(), d);
  EXPECT_EQ(*stored.def, "abc");
  // The reversal reaches the store: changing only the master kind also turns x, y into y, x.
  EXPECT_EQ(stored.enums, (std::vector<std::string>{"y", "x"}));
  EXPECT_EQ(sim_test::type_facts(replica(), d).master_kind, VOB_MASTER_UNSHARED);
  EXPECT_EQ(sim_test::live_blocks(1), 0u);
}

TEST_F(RpoAttributeType, IntegerValuesAndCallersDefinitionsGoOutAsWritten) {
  sim_test::AttypeFacts f;
  f.kind = VOB_VTYPE_INTEGER;
  f.def = "7";
  f.enums = {"7", "8"};
  uint32_t d = add_attype("I", f);
  RPO_TypeObjUpdate u;
  u.SetOccurs(VOB_OCCURS_VER_PER_BRANCH);
  GCL_Status st;
  handle(d).update(st, u, GCL_String());
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::last_args("vob_attype_strs_to_vinfo")[1], "7");
  EXPECT_EQ(sim_test::last_args("vob_attype_strs_to_vinfo")[6], "8,7");

  uint32_t s = add_attype("S", rpo_test::attype_of(VOB_VTYPE_STRING));
  RPO_AttributeTypeUpdate mine;
  // A definition the caller sets takes the place of the read-back one, and no quotes are added
  // even though this is a string type.
  mine.SetInfo(RPO_AttributeTypeInfo(4, "abc", nullptr, false, nullptr, false, GCL_StringList::nil));
  handle(s).update(st, mine, GCL_String());
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::last_args("vob_attype_strs_to_vinfo")[1], "abc");
  EXPECT_EQ(sim_test::last_args("vob_attype_redefine")[3], "3");
  EXPECT_EQ(*sim_test::attype_facts(replica(), s).def, "abc");
}

TEST_F(RpoAttributeType, NothingToRedefineSendsNothing) {
  uint32_t d = add_attype("N", rpo_test::attype_of(VOB_VTYPE_INTEGER));
  RPO_AttributeTypeUpdate none;
  GCL_Status st;
  // The status starts with an old error so that the test sees redefine clear it although nothing
  // is redefined.
  st.set(5);
  handle(d).body()->redefine(st, none, GCL_String());
  EXPECT_TRUE(st.is_ok());
  handle(d).update(st, none, GCL_String());
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::calls("vob_attype_redefine"), 0);
  EXPECT_EQ(sim_test::calls("vob_attype_get_info"), 0);

  // A plain type-object record converts to an empty definition.
  RPO_TypeObjUpdate plain;
  RPO_AttributeTypeUpdate converted(plain);
  EXPECT_EQ(converted.m_own_change_mask, 0u);
  EXPECT_FALSE(converted.Redefined());
  RPO_AttributeTypeUpdate with_info;
  with_info.SetInfo(RPO_AttributeTypeInfo(1, "3", nullptr, false, nullptr, false, GCL_StringList::nil));
  // The conversion takes a base reference yet keeps the definition, so it has to go by the
  // object's actual class and not by the declared one.
  RPO_AttributeTypeUpdate kept(static_cast<const RPO_Update&>(with_info));
  EXPECT_TRUE(kept.m_info == with_info.m_info);
}

TEST_F(RpoAttributeType, AFailedReadSendsNothing) {
  uint32_t d = add_attype("F", rpo_test::attype_of(VOB_VTYPE_STRING, "abc"));
  for (const char* call : {"vob_type_get_master_kind", "vob_type_get_occurs",
                           "vob_attype_get_info", "vob_attype_strs_to_vinfo",
                           "vob_attype_redefine"}) {
    sim_test::fail(call);
    RPO_TypeObjUpdate u;
    u.SetGlobalness(VOB_GLOBALNESS_GLOBAL);
    GCL_Status st;
    handle(d).body()->redefine(st, RPO_AttributeTypeUpdate(u), GCL_String());
    EXPECT_EQ(st.value(), sim_test::kPlannedFailure) << call;
    sim_test::clear_faults();
  }
  // Just the last round gets as far as the redefinition, and that one call is itself planned to
  // fail; the four earlier failures stop before it.
  EXPECT_EQ(sim_test::calls("vob_attype_redefine"), 1);
  EXPECT_EQ(sim_test::live_blocks(1), 0u);
}

TEST_F(RpoAttributeType, PrintOut) {
  sim_test::AttypeFacts f;
  f.kind = VOB_VTYPE_INTEGER;
  f.lo = "1";
  f.hi = "10";
  // Only the upper bound is exclusive, which is why the lines below differ: the lower one reads
  // "or equal to 1", the upper one just "Less than 10".
  f.hi_excl = true;
  f.enums = {"1", "5"};
  uint32_t d = add_attype("P", f);
  std::ostringstream out;
  testing::internal::CaptureStderr();
  handle(d).body()->insert(out);
  uint32_t null_kind = add_attype("Q", sim_test::AttypeFacts{});
  handle(null_kind).body()->insert(out);
  testing::internal::GetCapturedStderr();
  std::string s = out.str();
  EXPECT_NE(s.find("Type: integer\n"), std::string::npos) << s;
  EXPECT_NE(s.find("Greater than or equal to 1\n"), std::string::npos) << s;
  EXPECT_NE(s.find("Less than 10\n"), std::string::npos) << s;
  EXPECT_NE(s.find("Enum Values:\n"), std::string::npos) << s;
  EXPECT_NE(s.find("\"5\"\n"), std::string::npos) << s;
  EXPECT_NE(s.find("Type: NULL\n"), std::string::npos) << s;

  // After a failed read the error line stands in place of the definition; a Type line would
  // describe values that were never read.
  sim_test::fail("vob_attype_get_info");
  std::ostringstream failed;
  testing::internal::CaptureStderr();
  handle(d).body()->insert(failed);
  testing::internal::GetCapturedStderr();
  EXPECT_NE(failed.str().find("ERROR: Failed to get Attribute Type Restrictions.\n"),
            std::string::npos);
  EXPECT_EQ(failed.str().find("Type: "), std::string::npos);
}

TEST_F(RpoAttributeType, UncheckedConstructorAndConversions) {
  uint32_t label = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  GCL_Status st;
  // This constructor accepts the id of a label type and reports success, so an ok status does not
  // prove that the id names an attribute type.
  RPO_AttributeType any(st, vob(), label);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(any.dbid(), label);

  RPO_LabelType lt(st, vob(), label);
  // Converting a handle does check the body: a label type's body gives an empty handle, while a
  // body that fits is shared and not copied.
  RPO_AttributeType from_label(lt);
  EXPECT_EQ(from_label._xxx_body(), nullptr);
  RPO_AttributeType same(static_cast<const RPO_VobObject&>(any));
  EXPECT_EQ(same._xxx_body(), any._xxx_body());

  RPO_AttributeTypeList list(4);
  list.Append(any);
  list.Append(same);
  RPO_TypeObjList objs(list, 8);
  ASSERT_EQ(objs.Length(), 2u);
  EXPECT_EQ(objs[1]._xxx_body(), any._xxx_body());
}

TEST_F(RpoAttributeType, AttributesCompareByTypeAndValue) {
  uint32_t t1 = add_attype("T1", rpo_test::attype_of(VOB_VTYPE_INTEGER));
  uint32_t t2 = add_attype("T2", rpo_test::attype_of(VOB_VTYPE_STRING));
  vob_value_s five{}, seven{}, x{};
  five.type = seven.type = 1;
  five.u.i = 5;
  seven.u.i = 7;
  x.type = 4;
  x.u.s = const_cast<char*>("x");
  auto attr = [&](uint32_t type, const vob_value_s& v) {
    RPO_Attribute a;
    a.m_type = handle(type);
    a.m_value = RPO_Value(v);
    return a;
  };
  RPO_AttributeList list(8);
  RPO_Attribute probe = attr(t1, seven);
  EXPECT_EQ(list.FindType(probe), -1);
  list.Append(attr(t1, five));
  list.Append(attr(t2, x));
  list.Append(attr(t1, seven));
  // FindType compares types only and gives the first match, or -1 for none: the probe holds 7 but
  // matches the entry with 5 at index 0.
  EXPECT_EQ(list.FindType(probe), 0);
  EXPECT_EQ(list.FindType(attr(t2, five)), 1);

  // Separate bodies of one type count as the same type.
  RPO_Attribute a = attr(t1, five), b = attr(t1, five), c = attr(t1, seven), d = attr(t2, five);
  // The two operators must disagree for each pair, whether the attributes are equal, differ in
  // value or differ in type.
  for (const auto& pair : {std::make_pair(a, b), std::make_pair(a, c), std::make_pair(a, d)})
    EXPECT_NE(pair.first == pair.second, pair.first != pair.second);
  EXPECT_TRUE(a == b);
  EXPECT_NE(a.m_type._xxx_body(), b.m_type._xxx_body());
  EXPECT_FALSE(a == c);
  EXPECT_FALSE(a == d);

  RPO_AttributeList copy(2);
  // The copy was made with 2 yet holds three entries after the assignment, so that number does not
  // limit its length.
  copy = list;
  EXPECT_EQ(copy.Length(), 3u);
  EXPECT_TRUE(copy[2] == list[2]);
}

}  // namespace
