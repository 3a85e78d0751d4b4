// Tests of RPO_Uuid and RPO_ObjectId.
// Identifiers: which parser runs first, what a refused text leaves, how
// the orders follow from the outside comparison, and what a failed
// generation does to each class.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <type_traits>
#include <vector>

#include "gcl_err_msg_stack.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_object_id.h"
#include "rpo_status_codes.h"
#include "rpo_uuid.h"
#include "sim_test.h"

namespace {

const char kStandard[] = "0123abcd-4567-89ab-cdef-0123456789ab";
const char kSecond[] = "0123abcd.456789ab.cdef0123.456789ab";
const char kBadUuid[] = "String does not represent a valid UUID.";
const char kBadOid[] = "String does not represent a valid object ID.";

class RpoIds : public RpoTest {};

// Both classes through one table of texts.
TEST_F(RpoIds, ParsingTextInEitherForm) {
  struct {
    const char* text;
    bool accepted;
  } cases[] = {{kStandard, true},
               {"0123ABCD-4567-89AB-CDEF-0123456789AB", true},
               {kSecond, true},
               {"", false},
               {"0123abcd-4567-89ab-cdef-0123456789a", false},    // one digit short
               {"0123abcd-4567-89ab-cdef-0123456789abc", false},  // one too many
               {"0123abcd-4567-89ab-cdef-0123456789ag", false},   // not hex
               {" 0123abcd-4567-89ab-cdef-0123456789ab", false},
               {"0123abcd.456789ab.cdef0123-456789ab", false},    // forms mixed
               {"not an id", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    GCL_Status st;
    st.add_message(GCL_String("earlier\n"));
    st.set(5);
    RPO_Uuid u(st, GCL_String(c.text));
    GCL_Status ost;
    ost.add_message(GCL_String("earlier\n"));
    ost.set(5);
    RPO_ObjectId o(ost, GCL_String(c.text));
    if (c.accepted) {
      EXPECT_EQ(st.value(), 0);
      EXPECT_EQ(st.error_message().length(), 0u) << "a good parse drops older messages";
      EXPECT_EQ(ost.value(), 0);
      EXPECT_EQ(u.str(), GCL_String(kStandard));
      EXPECT_EQ(o.dstr(), GCL_String(kSecond));
    } else {
      EXPECT_EQ(st.value(), RPO_E_FAILED);
      EXPECT_EQ(st.get_message_stack()->Depth(), 2u);
      EXPECT_STREQ(st.get_message_stack()->Top().c_str(), kBadUuid);
      EXPECT_TRUE(u.is_null());
      EXPECT_EQ(ost.value(), RPO_E_FAILED);
      EXPECT_STREQ(ost.get_message_stack()->Top().c_str(), kBadOid);
      EXPECT_TRUE(o.is_null());
    }
  }
}

TEST_F(RpoIds, StandardFormIsTriedFirst) {
  GCL_Status st;
  RPO_Uuid a(st, GCL_String(kStandard));
  EXPECT_EQ(sim_test::calls("tbs_str_to_uuid"), 1);
  EXPECT_EQ(sim_test::calls("tbs_dstr_to_uuid"), 0) << "no second parse after an accepted first";
  RPO_Uuid b(st, GCL_String(kSecond));
  EXPECT_EQ(sim_test::calls("tbs_dstr_to_uuid"), 1);
  EXPECT_EQ(sim_test::last_args("tbs_dstr_to_uuid"), std::vector<std::string>{kSecond});
  EXPECT_TRUE(a == b);
}

// A parser that fails with a code (and prints) is only a refused text: the
// status is the class's own 1001, the value null.
TEST_F(RpoIds, FailingParsers) {
  for (const char* parser : {"tbs_str_to_uuid", "tbs_dstr_to_uuid", "tbs_str_to_oid", "tbs_dstr_to_oid"}) {
    SCOPED_TRACE(parser);
    sim_test::reset();
    sim_test::fail(parser, 1, 3077, "parser down\n");
    GCL_Status st;
    bool second_form = std::string(parser).find("dstr") != std::string::npos;
    GCL_String text(second_form ? kSecond : kStandard);
    bool oid = std::string(parser).find("oid") != std::string::npos;
    bool null = oid ? RPO_ObjectId(st, text).is_null() : RPO_Uuid(st, text).is_null();
    EXPECT_EQ(st.value(), RPO_E_FAILED);
    EXPECT_TRUE(null);
    EXPECT_EQ(std::string(st.error_message().c_str()), std::string("parser down\n") + (oid ? kBadOid : kBadUuid));
  }
}

TEST_F(RpoIds, DefaultsAreNullAndEqual) {
  EXPECT_TRUE(RPO_Uuid().is_null());
  EXPECT_TRUE(RPO_ObjectId().is_null());
  EXPECT_TRUE(RPO_Uuid() == RPO_Uuid());
  EXPECT_TRUE(RPO_ObjectId() == RPO_ObjectId());
  RPO_Uuid fresh(RPO_Uuid::ID_NEW);
  EXPECT_FALSE(fresh.is_null());
  EXPECT_TRUE(fresh != RPO_Uuid());
  // Written as callers write it: 0 asks for a fresh value, each one new.
  RPO_Uuid zero(0);
  EXPECT_FALSE(zero.is_null());
  EXPECT_TRUE(zero != fresh);
  static_assert(!std::is_constructible<RPO_Uuid, int>::value, "only a literal 0 makes a uuid");
  RPO_ObjectId from(fresh);
  EXPECT_TRUE(from.uuid() == fresh);
  EXPECT_EQ(from.str(), fresh.str());
}

// The orders of either class over the same values, null and fresh ones
// among them: a strict weak order that agrees with equality, the other
// three orders from operator< alone, and equal values hashing alike.
template <class Id>
void expect_ordered(const char* name) {
  SCOPED_TRACE(name);
  const char* const ascending[] = {"00000000-0000-0000-0000-000000000001",
                                   "0123abcd-4567-89ab-cdef-0123456789ab",
                                   "80000000-0000-0000-0000-000000000000",
                                   "ffffffff-ffff-ffff-ffff-ffffffffffff"};
  std::vector<Id> ids = {Id()};
  for (const char* t : ascending) {
    GCL_Status st;
    ids.emplace_back(st, GCL_String(t));
    ASSERT_TRUE(st.is_ok()) << t;
  }
  std::vector<Id> sorted(ids.rbegin(), ids.rend());
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_TRUE(sorted[i] == ids[i]) << i;
  RPO_Uuid fresh(RPO_Uuid::ID_NEW);
  ids.push_back(Id(fresh.value()));
  for (const auto& a : ids) {
    EXPECT_FALSE(a < a);
    EXPECT_TRUE(a <= a);
    EXPECT_TRUE(a >= a);
    GCL_Status st;
    Id same(st, a.str());
    EXPECT_TRUE(same == a);
    EXPECT_EQ(same.hash(), a.hash()) << "equal values hash alike";
    for (const auto& b : ids) {
      int holds = (a < b) + (a == b) + (b < a);
      EXPECT_EQ(holds, 1) << a.str().c_str() << " " << b.str().c_str();
      EXPECT_EQ(a != b, !(a == b));
      EXPECT_EQ(a > b, b < a);
      EXPECT_EQ(a <= b, !(b < a));
      EXPECT_EQ(a >= b, !(a < b));
      for (const auto& c : ids) {
        if (a < b && b < c) {
          EXPECT_TRUE(a < c);
        }
      }
    }
  }
}

TEST_F(RpoIds, OrdersAreTrichotomousAndFromLessAlone) {
  expect_ordered<RPO_Uuid>("RPO_Uuid");
  expect_ordered<RPO_ObjectId>("RPO_ObjectId");
  // The hash is the outside library's, over the same 16 bytes in both.
  RPO_Uuid fresh(RPO_Uuid::ID_NEW);
  RPO_ObjectId oid(fresh);
  EXPECT_EQ(oid.hash(), tbs_oid_to_hash32(&oid.value()));
  EXPECT_EQ(fresh.hash(), tbs_uuid_to_hash32(&fresh.value()));
}

TEST_F(RpoIds, StreamWritesTheStandardText) {
  GCL_Status st;
  RPO_Uuid u(st, GCL_String(kSecond));
  std::ostringstream os;
  os << u;
  EXPECT_EQ(os.str(), kStandard);
  EXPECT_EQ(u.hash(), RPO_Uuid(u.value()).hash());
}

TEST_F(RpoIds, FailedGeneration) {
  sim_test::fail("tbs_uuid_gen", 1, sim_test::kTestFaultA, "", 3);
  RPO_Uuid quiet(RPO_Uuid::ID_NEW);
  EXPECT_TRUE(quiet.is_null());

  GCL_Status st;
  RPO_Uuid u(st, GCL_String(kStandard));
  u.new_value(st);
  EXPECT_EQ(st.value(), sim_test::kTestFaultA);
  EXPECT_TRUE(u.is_null()) << "a failed uuid generation leaves null";

  RPO_ObjectId o;
  o.new_value(st);
  EXPECT_EQ(st.value(), sim_test::kTestFaultA);
  EXPECT_TRUE(o.is_null());

  o.new_value(st);  // the plan is spent: this one succeeds
  EXPECT_EQ(st.value(), 0);
  EXPECT_FALSE(o.is_null());
  RPO_ObjectId before = o;
  o.new_value(st);
  EXPECT_EQ(st.value(), RPO_E_HAS_VALUE);
  EXPECT_TRUE(o == before);
  EXPECT_EQ(sim_test::calls("tbs_uuid_gen"), 4) << "no generation for an id with a value";
}

TEST_F(RpoIds, GeneratorMessageIsCaptured) {
  sim_test::fail("tbs_uuid_gen", 1, sim_test::kTestFaultA, "no randomness\n");
  GCL_Status st;
  RPO_ObjectId o;
  o.new_value(st);
  EXPECT_EQ(st.value(), sim_test::kTestFaultA);
  EXPECT_EQ(st.error_message(), GCL_String("no randomness\n")) << "the generator's message is captured";
}

}  // namespace
