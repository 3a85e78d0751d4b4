// strutl_strtol: what lands in the out value, and when the answer says the
// text was not one clean number (callers such as the mount options rely on
// a defined value either way).
#include <gtest/gtest.h>

#include <climits>

#include "strutl.h"

namespace {

TEST(StrutlStrtol, StoresAValueAndFlagsUncleanText) {
  struct Case {
    const char *text;
    int base;
    long value;
    bool clean;
  } cases[] = {
      {"42", 0, 42, true},
      {"-7", 0, -7, true},
      {" 12", 10, 12, true},
      {"0x1f", 0, 31, true},
      {"010", 0, 8, true},
      {"010", 10, 10, true},
      {"12abc", 0, 12, false},
      {"abc", 0, 0, false},
      {"", 0, 0, false},
      {"-", 0, 0, false},
      {"99999999999999999999", 0, LONG_MAX, false},
      {"-99999999999999999999", 0, LONG_MIN, false},
      {"5", 1, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    long out = 123;
    int rc = strutl_strtol(c.text, c.base, &out);
    EXPECT_EQ(out, c.value);
    EXPECT_EQ(rc == 0, c.clean);
  }
}

TEST(StrutlStrtol, NullTextGivesZero) {
  long out = 5;
  EXPECT_NE(strutl_strtol(nullptr, 0, &out), 0);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(strutl_strtol("1", 0, nullptr), 0);  // no out value: the answer only
}

}  // namespace
