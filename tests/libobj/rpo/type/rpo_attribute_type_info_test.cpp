// Attribute-type definitions: absent against empty texts, the inverted
// exclusive flags, the reversed enumeration of a record, the additive
// record assignment, and a seeded round trip through the stand-in.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "libobj/rpo/rpo_test.h"
#include "rpo_attribute_type_info.h"
#include "sim_test_types.h"
#include "sim_test_vobs.h"
#include "sim_test_objects.h"
#include "stg.h"
#include "support/self_assign.h"
#include "vob_attr.h"

namespace {

// Checks how an attribute-type definition is held, compared, copied and carried to and from the
// library's vob_attype_vinfo_s record. GetInfo turns the held texts into a record, with the
// conversion arguments kept by the recorder, and assigning a record to a definition reads it back.
// Because that assignment adds to what is held, records are read into a fresh empty definition
// unless the addition itself is under test. A record that GetInfo has filled belongs to the test,
// which releases it with vob_attype_free_vinfo.
RPO_AttributeTypeInfo empty_attribute_info() {
  return RPO_AttributeTypeInfo(0, nullptr, nullptr, false, nullptr, false, GCL_StringList::nil);
}

GCL_StringList list_of(const std::vector<std::string>& items) {
  GCL_StringList l(32);
  for (const auto& s : items) l.Append(GCL_String(s.c_str()));
  return l;
}

std::vector<std::string> items(const GCL_StringList& l) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < l.Length(); ++i) out.push_back(l.ItemAt(i).c_str());
  return out;
}

class RpoAttributeTypeInfo : public RpoTest {};

TEST_F(RpoAttributeTypeInfo, KindsAndTheirNames) {
  RPO_AttributeTypeInfo i(7, nullptr, nullptr, false, nullptr, false, GCL_StringList::nil);
  EXPECT_EQ(i.kind(), 7);
  i.SetType(VOB_VTYPE_REAL);
  // SetType ignores 6 and -1, so the kind stays real, whereas the constructor above kept 7, a kind
  // without a name, as given.
  i.SetType(6);
  i.SetType(-1);
  EXPECT_EQ(i.kind(), VOB_VTYPE_REAL);
  EXPECT_EQ(RPO_AttributeTypeInfo::TypeToString(VOB_VTYPE_NONE), nullptr);
  EXPECT_EQ(RPO_AttributeTypeInfo::TypeToString(7), nullptr);
  EXPECT_STREQ(RPO_AttributeTypeInfo::TypeToString(VOB_VTYPE_REAL), "real");
  EXPECT_STREQ(RPO_AttributeTypeInfo::TypeToString(VOB_VTYPE_OPAQUE), "opaque");
}

TEST_F(RpoAttributeTypeInfo, AnEmptyDefaultIsADefaultAndGoesOutAsEmptyText) {
  RPO_AttributeTypeInfo none(4, nullptr, nullptr, false, nullptr, false, GCL_StringList::nil);
  RPO_AttributeTypeInfo empty(none);
  EXPECT_TRUE(empty == none);
  empty.SetDefault("");
  // Equality separates an absent default from an empty one, so the presence of a default counts
  // and not just its text.
  EXPECT_FALSE(empty == none);

  GCL_Status st;
  vob_attype_vinfo_s rec{};
  stg_area_t area = STG_AREA_DEFAULT;
  empty.GetInfo(st, rec, area);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // Argument 1 of the recorded call is the default; an absent text is logged as (null), which
  // keeps it apart from the empty text here.
  EXPECT_EQ(sim_test::last_args("vob_attype_strs_to_vinfo")[1], "");
  ASSERT_NE(rec.default_value, nullptr);
  EXPECT_STREQ(rec.default_value->u.s, "");
  vob_attype_free_vinfo(&rec);

  none.GetInfo(st, rec, area);
  EXPECT_EQ(sim_test::last_args("vob_attype_strs_to_vinfo")[1], "(null)");
  EXPECT_EQ(rec.default_value, nullptr);
  vob_attype_free_vinfo(&rec);
}

TEST_F(RpoAttributeTypeInfo, FlagsTravelInvertedAndARemovedBoundKeepsItsFlag) {
  RPO_AttributeTypeInfo i(1, nullptr, "1", true, "10", false, GCL_StringList::nil);
  GCL_Status st;
  vob_attype_vinfo_s rec{};
  stg_area_t area = STG_AREA_DEFAULT;
  i.GetInfo(st, rec, area);
  ASSERT_TRUE(st.is_ok());
  // The definition holds inclusive flags and the record exclusive ones: true for the bound 1
  // becomes lo_excl 0, and false for the bound 10 becomes hi_excl 1.
  EXPECT_EQ(rec.lo_excl, 0);
  EXPECT_EQ(rec.hi_excl, 1);
  RPO_AttributeTypeInfo back = empty_attribute_info();
  back = rec;
  vob_attype_free_vinfo(&rec);
  EXPECT_TRUE(back == i);
  EXPECT_TRUE(back.greater_or_equal());
  EXPECT_FALSE(back.less_or_equal());

  RPO_AttributeTypeInfo a = empty_attribute_info(), b = empty_attribute_info();
  // Removing the bound with null still stores the flag, so a and b differ although neither has a
  // lower bound.
  a.SetGreaterThan(nullptr, true);
  EXPECT_EQ(a.greater_than(), nullptr);
  EXPECT_TRUE(a.greater_or_equal());
  EXPECT_FALSE(a == b);
}

TEST_F(RpoAttributeTypeInfo, ARecordAddsToWhatIsHeldWithItsEnumerationReversed) {
  RPO_AttributeTypeInfo src(4, nullptr, nullptr, false, nullptr, false, list_of({"a", "b", "c"}));
  GCL_Status st;
  vob_attype_vinfo_s rec{};
  stg_area_t area = STG_AREA_DEFAULT;
  src.GetInfo(st, rec, area);
  ASSERT_TRUE(st.is_ok());

  RPO_AttributeTypeInfo read = empty_attribute_info();
  read = rec;
  vob_attype_free_vinfo(&rec);
  EXPECT_EQ(items(read.enum_values()), (std::vector<std::string>{"c", "b", "a"}));
  // Sending does not turn the order back, so a read followed by a send hands the library c, b, a.
  read.GetInfo(st, rec, area);
  vob_attype_free_vinfo(&rec);
  EXPECT_EQ(sim_test::last_args("vob_attype_strs_to_vinfo")[6], "c,b,a");

  RPO_AttributeTypeInfo held(4, "x", nullptr, false, nullptr, false, list_of({"z"}));
  RPO_AttributeTypeInfo two(4, nullptr, nullptr, false, nullptr, false, list_of({"p", "q"}));
  two.GetInfo(st, rec, area);
  // The record has no default, so the held x stays, while p and then q go in front of z and give
  // q, p, z.
  held = rec;
  vob_attype_free_vinfo(&rec);
  ASSERT_NE(held.default_value(), nullptr);
  EXPECT_STREQ(held.default_value()->c_str(), "x");
  EXPECT_EQ(items(held.enum_values()), (std::vector<std::string>{"q", "p", "z"}));
  EXPECT_EQ(sim_test::live_blocks(1), 0u);
}

// Values from the library each go to the front of the enumeration in
// their text form; what was held stays behind them, and a count below one
// adds nothing.
TEST_F(RpoAttributeTypeInfo, SetEnumValuesPutsEachValueInFront) {
  RPO_AttributeTypeInfo info(4, nullptr, nullptr, false, nullptr, false, list_of({"held"}));
  char word[] = "word";
  vob_value_s values[3] = {};
  values[0].type = VOB_VTYPE_INTEGER;
  values[0].u.i = -3;
  values[1].type = VOB_VTYPE_STRING;
  values[1].u.s = word;
  values[2].type = VOB_VTYPE_INTEGER;
  values[2].u.i = 99;
  info.SetEnumValues(0, values);
  info.SetEnumValues(-1, values);
  EXPECT_EQ(items(info.enum_values()), (std::vector<std::string>{"held"}));
  // Count 2 leaves out the third value, 99; -3 goes in front of held, and word then goes in front
  // of -3.
  info.SetEnumValues(2, values);
  EXPECT_EQ(items(info.enum_values()), (std::vector<std::string>{"word", "-3", "held"}))
      << "only the first two, the later one in front";
}

// The upper bound is replaced or removed; its flag is stored either way.
TEST_F(RpoAttributeTypeInfo, SetLessThanReplacesTheBoundAndKeepsTheFlag) {
  RPO_AttributeTypeInfo info(4, nullptr, nullptr, false, "10", false, GCL_StringList::nil);
  info.SetLessThan("20", true);
  ASSERT_NE(info.less_than(), nullptr);
  EXPECT_STREQ(info.less_than()->c_str(), "20");
  EXPECT_TRUE(info.less_or_equal());
  info.SetLessThan(nullptr, false);
  EXPECT_EQ(info.less_than(), nullptr);
  EXPECT_FALSE(info.less_or_equal());
  info.SetLessThan(nullptr, true);
  EXPECT_TRUE(info.less_or_equal());
  EXPECT_FALSE(info == RPO_AttributeTypeInfo(4, nullptr, nullptr, false, nullptr, false,
                                             GCL_StringList::nil))
      << "the flag alone tells them apart";

  GCL_Status st;
  vob_attype_vinfo_s rec{};
  stg_area_t area = STG_AREA_DEFAULT;
  info.SetLessThan("", false);
  info.GetInfo(st, rec, area);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::last_args("vob_attype_strs_to_vinfo")[4], "") << "empty, not absent";
  // Argument 5 is the exclusive flag of the upper bound, so the held false goes out as 1.
  EXPECT_EQ(sim_test::last_args("vob_attype_strs_to_vinfo")[5], "1");
  vob_attype_free_vinfo(&rec);
}

TEST_F(RpoAttributeTypeInfo, CopiesAreEqualAndShareNoString) {
  RPO_AttributeTypeInfo full(1, "5", "1", true, "10", false, list_of({"5", "6"}));
  RPO_AttributeTypeInfo copy(full);
  EXPECT_TRUE(copy == full);
  // These compare the addresses of the held strings: equal pointers would mean that a change to
  // one definition could reach the other.
  EXPECT_NE(copy.default_value(), full.default_value());
  EXPECT_NE(copy.greater_than(), full.greater_than());
  // Self-assignment must not release the strings before copying them; the comparison with full
  // would show a lost text.
  velo_test::assign_to_itself(copy);
  EXPECT_TRUE(copy == full);
  full.SetDefault("6");
  EXPECT_STREQ(copy.default_value()->c_str(), "5");
}

TEST_F(RpoAttributeTypeInfo, AFailedConversionReportsTheLibrarysCode) {
  // The text abc cannot be read as an integer, so the conversion fails and its code must reach the
  // status along with a message. The record is not released here, and the block count shows that
  // the failed call left nothing allocated.
  RPO_AttributeTypeInfo bad(1, "abc", nullptr, false, nullptr, false, GCL_StringList::nil);
  GCL_Status st;
  vob_attype_vinfo_s rec{};
  stg_area_t area = STG_AREA_DEFAULT;
  bad.GetInfo(st, rec, area);
  EXPECT_EQ(st.value(), VOB_E_UNPARSABLE);
  EXPECT_FALSE(std::string(st.error_message().c_str()).empty());
  EXPECT_EQ(sim_test::live_blocks(1), 0u);
}

// Random definitions go to the stand-in's store and back: the kind, texts
// and flags survive, and the enumeration comes back reversed.
TEST_F(RpoAttributeTypeInfo, SeededRoundTripThroughTheStandIn) {
  tbs_uuid_s vob = sim_test::add_vob(sim_test::VobSpec{}).replica;
  vob_vob_h_t_struct* h = sim_test::vob_handle(vob);
  uint32_t type = sim_test::add_type(vob, VOB_MTYPE_ATTRIBUTE_TYPE, "AT");
  // The fixed seed gives the same 200 rounds on each run, so a round number in a failure message
  // can be replayed.
  std::mt19937 rng(27);
  // Integer texts run from -1000 to 1000; other texts have zero to five lowercase letters, so
  // empty defaults, bounds and values occur too.
  auto text = [&](int kind) {
    if (kind == 1) return std::to_string(int(rng() % 2001) - 1000);
    std::string s;
    for (int n = int(rng() % 6); n > 0; --n) s += char('a' + rng() % 26);
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    int kind = rng() % 2 ? 1 : 4;
    std::vector<std::string> enums;
    for (int n = int(rng() % 4); n > 0; --n) enums.push_back(text(kind));
    std::string d = text(kind), lo = text(kind), hi = text(kind);
    bool has_d = rng() % 2, has_lo = rng() % 2, has_hi = rng() % 2;
    // A record carries a flag only with its bound.
    bool lo_eq = has_lo && rng() % 2, hi_eq = has_hi && rng() % 2;
    RPO_AttributeTypeInfo sent(kind, has_d ? d.c_str() : nullptr, has_lo ? lo.c_str() : nullptr,
                               lo_eq, has_hi ? hi.c_str() : nullptr, hi_eq, list_of(enums));
    GCL_Status st;
    vob_attype_vinfo_s rec{};
    stg_area_t area = STG_AREA_DEFAULT;
    sent.GetInfo(st, rec, area);
    ASSERT_TRUE(st.is_ok()) << round;
    vob_event_info_s ev{};
    ASSERT_EQ(vob_attype_redefine(h, type, 0, 3, 0, 0, &rec, "", &ev), 0);
    vob_attype_free_vinfo(&rec);
    // The record was released above and is filled anew from the store, so the comparison covers
    // both the redefinition and the reading.
    ASSERT_EQ(vob_attype_get_info(h, type, STG_AREA_DEFAULT, &rec), 0);
    RPO_AttributeTypeInfo got = empty_attribute_info();
    got = rec;
    vob_attype_free_vinfo(&rec);
    // One trip turns the enumeration round once, so the expected definition must carry the
    // reversed list to compare equal.
    std::vector<std::string> reversed(enums.rbegin(), enums.rend());
    RPO_AttributeTypeInfo want(kind, has_d ? d.c_str() : nullptr, has_lo ? lo.c_str() : nullptr,
                               lo_eq, has_hi ? hi.c_str() : nullptr, hi_eq, list_of(reversed));
    ASSERT_TRUE(got == want) << "round " << round;
  }
  EXPECT_EQ(sim_test::live_blocks(1), 0u);
}

}  // namespace
