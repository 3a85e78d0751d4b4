// The stand-in's typed values: every payload it hands out is counted until
// released, and releasing one twice is flagged instead of freeing it again.
#include <gtest/gtest.h>

#include "sim_test.h"
#include "sim_test_fixture.h"
#include "stg.h"
#include "vob.h"

namespace {

// Takes typed values through conversion, comparison and release, with the simulation's live count
// and its list of misuses as the witnesses of who still owns a payload.
class VobVal : public sim_test::Fixture {};

TEST_F(VobVal, PayloadsAreCountedUntilReleased) {
  vob_value_s s, o;
  ASSERT_EQ(vob_val_str_to_value(VOB_VTYPE_STRING, "text", 1, &s), 0);
  ASSERT_EQ(vob_val_str_to_value(VOB_VTYPE_OPAQUE, "0a0b", 1, &o), 0);
  // Two hex digits make one byte, so the four characters "0a0b" give 2.
  EXPECT_EQ(o.u.bytes.len, 2u);
  EXPECT_EQ(sim_test::live("vob.values"), 2);
  // A struct copy shares the payload and does not raise the count, so releasing s uses up the
  // claim of both.
  vob_value_s copy = s;
  vob_val_free_value(&s);
  vob_val_free_value(&o);
  EXPECT_EQ(s.type, VOB_VTYPE_STRING) << "the record keeps its type";
  EXPECT_EQ(sim_test::live("vob.values"), 0);
  vob_val_free_value(&copy);  // the same payload again
  ASSERT_EQ(sim_test::misuses().size(), 1u);
  sim_test::reset();
}

TEST_F(VobVal, ComparisonRules) {
  vob_value_s a{}, b{};
  a.type = b.type = VOB_VTYPE_REAL;
  a.u.r = 1.5;
  b.u.r = 2.5;
  int sign = 0, equal = 1;
  EXPECT_EQ(vob_val_cmp_value(&a, &b, &sign), 0);
  EXPECT_LT(sign, 0);
  EXPECT_EQ(vob_val_eq_value(&a, &b, &equal), 0);
  EXPECT_EQ(equal, 0);
  vob_value_s none1{}, none2{};
  EXPECT_EQ(vob_val_eq_value(&none1, &none2, &equal), 0);
  EXPECT_NE(equal, 0) << "two values of no type are equal";
  // Values without a type can be equal but have no order.
  EXPECT_EQ(vob_val_cmp_value(&none1, &none2, &sign), VOB_E_TYPE_MISMATCH);
  b.type = VOB_VTYPE_INTEGER;
  EXPECT_EQ(vob_val_cmp_value(&a, &b, &sign), VOB_E_TYPE_MISMATCH);
  // An unknown type has an error of its own, distinct from a mismatch of two known ones.
  b.type = 42;
  EXPECT_EQ(vob_val_eq_value(&a, &b, &equal), VOB_E_BAD_VTYPE);
  char* text = nullptr;
  ASSERT_EQ(vob_val_value_to_str(&a, 0, 1, &text), 0);
  EXPECT_STREQ(text, "1.5");
  // The caller owns the text and releases it.
  stg_free(text);
}

}  // namespace
