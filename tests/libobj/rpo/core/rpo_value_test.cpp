// Typed values: deep copies that stay independent (ASan sees a shared or
// double-freed payload), the parse and text calls, comparisons whose
// failures land where they should, and the range test's order of work.
#include <gtest/gtest.h>

#include <cstring>

#include "gcl_imsg_redirect.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_msg_tables.h"
#include "rpo_status_codes.h"
#include "rpo_value.h"
#include "sim_test.h"
#include "support/imsg_capture.h"
#include "support/self_assign.h"

namespace {

// Exercises RPO_Value from building to comparing: values come from raw records or from text, are
// copied and assigned, written back as text, and compared alone or against a range. Operands are
// made through the shared parse helper, so a status checked later belongs to the call under test.
// Planned faults and call records in sim_test are shared by the whole test, so faults are planned
// after the operands exist, and counts are reset where a loop repeats.
class RpoValueTest : public RpoTest {
 protected:
  // A refused text fails the test without stopping it, and the caller still gets a value back; the
  // local status keeps parsing out of the status the caller checks.
  static RPO_Value parse(const char* text, vob_vtype_t type) {
    GCL_Status st;
    RPO_Value v(st, GCL_String(text), type);
    EXPECT_TRUE(st.is_ok()) << text;
    return v;
  }
};

TEST_F(RpoValueTest, StringCopiesAreIndependent) {
  char text[] = "payload";
  vob_value_s raw{};
  raw.type = VOB_VTYPE_STRING;
  raw.u.s = text;
  RPO_Value* a = new RPO_Value(raw);
  text[0] = 'X';  // the source record's text is not the value's
  RPO_Value b(*a);
  RPO_Value c;
  c = b;
  EXPECT_NE(a->value().u.s, b.value().u.s);
  EXPECT_NE(b.value().u.s, c.value().u.s);
  // Deleting the first owner before the reads below means a copy that shared its text would now
  // point at freed memory.
  delete a;
  EXPECT_STREQ(b.value().u.s, "payload");
  EXPECT_STREQ(c.value().u.s, "payload");
  // An assignment that freed its old text before copying would lose the source here, since both
  // sides are one object.
  velo_test::assign_to_itself(c);
  EXPECT_EQ(c.value().type, VOB_VTYPE_STRING);
  EXPECT_STREQ(c.value().u.s, "payload");
}

TEST_F(RpoValueTest, OpaqueBytesIncludingZeroLength) {
  // The zero in the middle shows that the length governs the copy: one made like a C string would
  // stop after the 1 and lose the 2.
  unsigned char bytes[] = {1, 0, 2};
  for (uint32_t len : {3u, 0u}) {
    vob_value_s raw{};
    raw.type = VOB_VTYPE_OPAQUE;
    raw.u.bytes.p = bytes;
    raw.u.bytes.len = len;
    RPO_Value a(raw);
    RPO_Value b(a);
    EXPECT_NE(a.value().u.bytes.p, nullptr) << "even an empty payload has its own block";
    EXPECT_NE(a.value().u.bytes.p, b.value().u.bytes.p);
    EXPECT_EQ(b.value().u.bytes.len, len);
    EXPECT_EQ(std::memcmp(b.value().u.bytes.p, bytes, len), 0);
  }
}

// A string record without a text, or bytes without an address, copy as
// empty instead of reading through null.
TEST_F(RpoValueTest, NullPayloadsCopyAsEmpty) {
  vob_value_s text{};
  text.type = VOB_VTYPE_STRING;
  RPO_Value s(text);
  EXPECT_EQ(s.value().u.s, nullptr);
  EXPECT_EQ(s.unparse(), GCL_String(""));
  vob_value_s bytes{};
  bytes.type = VOB_VTYPE_OPAQUE;
  // A length without an address must drop to 0 with it; if 40 were kept, the next copy would read
  // 40 bytes through null.
  bytes.u.bytes.len = 40;
  RPO_Value b(bytes);
  EXPECT_EQ(b.value().u.bytes.p, nullptr);
  EXPECT_EQ(b.value().u.bytes.len, 0u);
  RPO_Value copy(b);
  EXPECT_EQ(copy.value().u.bytes.len, 0u);
}

TEST_F(RpoValueTest, ParseAndUnparseRoundTrip) {
  struct {
    const char* text;
    vob_vtype_t type;
  } cases[] = {{"42", VOB_VTYPE_INTEGER}, {"-7", VOB_VTYPE_INTEGER},   {"2.5", VOB_VTYPE_REAL},
               {"1700000000", VOB_VTYPE_TIME}, {"hello world", VOB_VTYPE_STRING},
               {"", VOB_VTYPE_STRING},         {"00ff10", VOB_VTYPE_OPAQUE}, {"", VOB_VTYPE_OPAQUE}};
  for (const auto& c : cases) {
    RPO_Value v = parse(c.text, c.type);
    EXPECT_EQ(v.value().type, c.type);
    EXPECT_EQ(v.unparse(), GCL_String(c.text));
    EXPECT_FALSE(v.in_enum());
  }
  // Only the latest call's arguments are kept, so these belong to the last row, the empty opaque
  // value.
  EXPECT_EQ(sim_test::last_args("vob_val_str_to_value"),
            (std::vector<std::string>{"5", "", "1"}));
  EXPECT_EQ(sim_test::last_args("vob_val_value_to_str"),
            (std::vector<std::string>{"5", "0", "1"}));
}

TEST_F(RpoValueTest, RefusedTextLeavesAnEmptyValue) {
  // Four reasons for refusal: a word for a number, a type number of 9 with a text that is fine as
  // an integer, three hex digits that make no whole bytes, and a number beyond 32 bits.
  const std::pair<const char*, vob_vtype_t> cases[] = {
      {"forty", VOB_VTYPE_INTEGER}, {"1", 9}, {"abc", VOB_VTYPE_OPAQUE}, {"99999999999", VOB_VTYPE_INTEGER}};
  for (const auto& c : cases) {
    GCL_Status st;
    RPO_Value v(st, GCL_String(c.first), c.second);
    EXPECT_NE(st.value(), 0);
    EXPECT_NE(st.error_message().length(), 0u) << "the library's message is captured";
    EXPECT_EQ(v.value().type, VOB_VTYPE_NONE);
    // A value left empty by a refusal must still copy, assign and destroy cleanly.
    RPO_Value copy(v);
    copy = v;
  }
}

TEST_F(RpoValueTest, EveryValueCallCanFail) {
  RPO_Value five = parse("5", VOB_VTYPE_INTEGER);
  // Planned only after five is parsed, because that parse would otherwise use up the first fault.
  for (const char* call : {"vob_val_str_to_value", "vob_val_value_to_str", "vob_val_cmp_value"})
    sim_test::fail(call, 1, 3055, "value service down\n");
  GCL_Status st;
  RPO_Value v(st, GCL_String("5"), VOB_VTYPE_INTEGER);
  EXPECT_EQ(st.value(), 3055);
  EXPECT_EQ(st.error_message(), GCL_String("value service down\n"));
  EXPECT_EQ(v.value().type, VOB_VTYPE_NONE);
  {
    velo_test::ImsgCapture terminal;
    // unparse takes no status, so its caller sees the failure only as an empty text.
    EXPECT_EQ(five.unparse(), GCL_String(""));
  }
  // Five is not above itself, so false can only come from the failed call.
  EXPECT_FALSE(five.less_than_or_equal(st, five));
  EXPECT_EQ(st.value(), 3055);
}

TEST_F(RpoValueTest, ComparisonsSetTheCallerStatus) {
  RPO_Value one = parse("1", VOB_VTYPE_INTEGER);
  RPO_Value two = parse("2", VOB_VTYPE_INTEGER);
  RPO_Value text = parse("1", VOB_VTYPE_STRING);
  GCL_Status st;
  EXPECT_TRUE(one.less_than(st, two));
  EXPECT_TRUE(one.less_than_or_equal(st, one));
  EXPECT_FALSE(one.greater_than(st, two));
  EXPECT_TRUE(two.greater_than_or_equal(st, one));
  EXPECT_TRUE(st.is_ok());
  EXPECT_FALSE(one.less_than(st, text));
  EXPECT_EQ(st.value(), VOB_E_TYPE_MISMATCH);
  // On a type mismatch both less_than and greater_than_or_equal answer false, so neither may be
  // computed as the negation of the other.
  EXPECT_FALSE(one.greater_than_or_equal(st, text));
  EXPECT_TRUE(one == parse("1", VOB_VTYPE_INTEGER));
  EXPECT_TRUE(one != two);
  // Values of different types are simply unequal to the operators, which log no internal error for
  // it.
  EXPECT_TRUE(one != text);
  EXPECT_TRUE(RPO_Value() == RPO_Value());
  EXPECT_TRUE(sim_test::internal_errors().empty());
}

TEST_F(RpoValueTest, InRange) {
  RPO_Value low = parse("10", VOB_VTYPE_INTEGER);
  RPO_Value high = parse("20", VOB_VTYPE_INTEGER);
  // Only the bounds depend on the flag: 10 and 20 are in when inclusive and out when exclusive,
  // while 15 is in either way. Being out of range is an answer, not an error, so the status stays
  // ok.
  struct {
    const char* value;
    bool inclusive;
    bool expected;
  } cases[] = {{"10", true, true},  {"10", false, false}, {"20", true, true},  {"20", false, false},
               {"15", true, true},  {"15", false, true},  {"9", true, false},  {"21", false, false}};
  for (const auto& c : cases) {
    GCL_Status st;
    EXPECT_EQ(parse(c.value, VOB_VTYPE_INTEGER).in_range(st, low, high, c.inclusive), c.expected)
        << c.value << (c.inclusive ? " inclusive" : " exclusive");
    EXPECT_TRUE(st.is_ok());
  }
}

TEST_F(RpoValueTest, FailedFirstComparisonSkipsTheSecond) {
  RPO_Value low = parse("a", VOB_VTYPE_STRING);  // another type: the first comparison fails
  // The upper bound has the value's own type, so testing it first would succeed and lead to a
  // second call.
  RPO_Value high = parse("20", VOB_VTYPE_INTEGER);
  RPO_Value v = parse("15", VOB_VTYPE_INTEGER);
  for (bool inclusive : {true, false}) {
    // Starts the count again, or the second pass would see 2 calls.
    sim_test::reset();
    GCL_Status st;
    EXPECT_FALSE(v.in_range(st, low, high, inclusive));
    EXPECT_EQ(st.value(), VOB_E_TYPE_MISMATCH);
    EXPECT_EQ(sim_test::calls("vob_val_cmp_value"), 1);
  }
}

TEST_F(RpoValueTest, EqualityFailureIsAnInternalErrorOnly) {
  RPO_Value one = parse("1", VOB_VTYPE_INTEGER);
  sim_test::fail("vob_val_eq_value", 1, sim_test::kTestFaultA, "cannot compare now\n");
  GCL_Status caller;
  // A status set beforehand shows up any write by the comparison, even one that sets it ok.
  caller.set(RPO_E_NOT_FOUND);
  bool equal;
  {
    velo_test::ImsgCapture terminal;
    GCL_ImsgRedirect redirect(caller);  // the caller captures around the comparison
    // Comparing a value with itself would give true, so false here is the failure's answer.
    equal = one == one;
  }
  EXPECT_FALSE(equal);
  EXPECT_EQ(caller.value(), RPO_E_NOT_FOUND);
  EXPECT_EQ(caller.error_message().length(), 0u) << "neither the message nor the log reach it";
  ASSERT_EQ(sim_test::internal_errors().size(), 1u);
  const auto& e = sim_test::internal_errors()[0];
  EXPECT_EQ(e.component, "libobj/rpo");
  EXPECT_EQ(e.table, &_rpo_rpo_msg_table);
  EXPECT_EQ(e.position, RPO_MSG_EQUALITY_FAILED);
  EXPECT_EQ(e.source, "/src/libobj/rpo/rpo_value");
  // The library's message brings its own newline and the log text adds another, hence the two at
  // the end.
  EXPECT_EQ(e.text, "Equality operation failed.\nStatus value: " +
                        std::to_string(sim_test::kTestFaultA) +
                        "\nError message:\ncannot compare now\n\n");
}

}  // namespace
