// Guards the checked build: a broken contract reports where and aborts,
// a kept one passes silently.
#include "kt_contract.h"

#include <gtest/gtest.h>

static_assert(KT_CHECKED, "this test needs the checked build");

TEST(KT_ContractCheckedDeathTest, BrokenContractAborts) {
  testing::internal::CaptureStderr();
  EXPECT_TRUE(KT_HOLDS(1 < 2, "T::f", KT_kInvalidIndex));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_DEATH(KT_HOLDS(2 < 1, "T::f", KT_kInvalidIndex),
               "contract broken in T::f: index is out of range \\(2 < 1\\)");
}
