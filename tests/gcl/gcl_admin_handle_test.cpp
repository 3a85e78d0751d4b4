// The administration handle owns exactly what its lookup gave: a failed
// lookup leaves the outside code in the status (with the outside message
// captured) and frees nothing; a good one is freed once at the end.
#include <gtest/gtest.h>

#include "sim_test.h"
#include "gcl_admin_handle.h"

namespace {

class AdminHandleTest : public ::testing::Test {
 protected:
  void SetUp() override { sim_test::reset(); }
  void TearDown() override {
    EXPECT_EQ(0, sim_test::live("adm.handles"));
    sim_test::reset();
  }
};

TEST_F(AdminHandleTest, GoodLookupIsFreedOnce) {
  {
    GCL_Status st;
    st.set(9);
    GCL_AdminHandle h(st, GCL_String("admin"));
    EXPECT_EQ(0, st.value());
    EXPECT_NE(nullptr, h.handle());
    EXPECT_EQ(1, sim_test::live("adm.handles"));
  }
  EXPECT_EQ(1, sim_test::calls("adm_free_handle"));
}

TEST_F(AdminHandleTest, FailedLookupKeepsTheOutsideCode) {
  struct {
    const char* name;
    int forced;
    int expected;
  } cases[] = {{"", 0, ADM_E_NO_NAME}, {"admin", 4242, 4242}};
  for (const auto& c : cases) {
    if (c.forced) sim_test::fail("adm_get_handle", 1, c.forced);
    {
      GCL_Status st;
      GCL_AdminHandle h(st, GCL_String(c.name));
      EXPECT_EQ(c.expected, st.value());
      EXPECT_EQ(nullptr, h.handle());
      EXPECT_NE(0u, st.error_message().length()) << "the outside message is captured";
    }
    EXPECT_EQ(0, sim_test::calls("adm_free_handle"));
  }
}

}  // namespace
