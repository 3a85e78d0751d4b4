// The stand-in's identifiers: each parser takes only its own form and
// writes only when it accepts, and the text forms fit their stated sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "tbs.h"

namespace {

TEST(TbsUuid, ParsersTakeOnlyTheirFormAndWriteOnlyOnSuccess) {
  // The same 32 hex digits in two groupings, so both parsers must produce equal identifiers.
  const char standard[] = "00112233-4455-6677-8899-aabbccddeeff";
  const char second[] = "00112233.44556677.8899aabb.ccddeeff";
  tbs_uuid_s a, b;
  ASSERT_EQ(tbs_str_to_uuid(standard, &a), 0);
  ASSERT_EQ(tbs_dstr_to_uuid(second, &b), 0);
  EXPECT_TRUE(tbs_uuid_eq(&a, &b));
  tbs_uuid_s untouched;
  // A known byte pattern, so that a parser writing even part of a result before refusing shows up
  // in the memcmp.
  std::memset(&untouched, 0x5A, sizeof untouched);
  tbs_uuid_s probe = untouched;
  // In turn: the other parser's form, no text, a last group one digit short, and null.
  for (const char* text : std::initializer_list<const char*>{
           second, "", "00112233-4455-6677-8899-aabbccddeef", nullptr})
    EXPECT_EQ(tbs_str_to_uuid(text, &probe), TBS_E_BAD_ID_TEXT);
  EXPECT_EQ(tbs_dstr_to_uuid(standard, &probe), TBS_E_BAD_ID_TEXT);
  // One comparison covers all five refusals, since each was given the same probe.
  EXPECT_EQ(std::memcmp(&probe, &untouched, sizeof probe), 0);

  // The calls are given no buffer size, so the constants must cover the text and its terminator:
  // 36 characters here, 35 in the dotted form.
  char text[TBS_UUID_STR_MAX];
  char dtext[TBS_UUID_DSTR_MAX];
  EXPECT_STREQ(tbs_uuid_to_str(&a, text), standard);
  EXPECT_STREQ(tbs_uuid_to_dstr(&a, dtext), second);
  tbs_oid_s o;
  // Object ids read the same standard form, and equal bytes must hash alike in both types.
  ASSERT_EQ(tbs_str_to_oid(text, &o), 0);
  EXPECT_EQ(tbs_oid_to_hash32(&o), tbs_uuid_to_hash32(&a));
}

TEST(TbsUuid, GeneratedIdsDifferAndOrderConsistently) {
  tbs_uuid_s a, b;
  ASSERT_EQ(tbs_uuid_gen(&a), 0);
  ASSERT_EQ(tbs_uuid_gen(&b), 0);
  EXPECT_FALSE(tbs_uuid_eq(&a, &b));
  EXPECT_FALSE(tbs_uuid_eq(&a, &TBS_UUID_NULL));
  // Which of the two sorts first is not fixed; only that swapping the arguments reverses the
  // answer.
  EXPECT_EQ(tbs_uuid_cmp(&a, &b) < 0, tbs_uuid_cmp(&b, &a) > 0);
  EXPECT_EQ(tbs_uuid_cmp(&a, &a), 0);
}

}  // namespace
