// The host's view root: the base services' answer, and a usable null body
// when they fail.
#include "rpo_view_root.h"

#include <gtest/gtest.h>

#include "vob_view_test_support.h"

namespace {

using namespace vob_view_test;

class ViewRoot : public RpoWorldTest {};

TEST_F(ViewRoot, TheConfiguredRoot) {
  GCL_Status st;
  RPO_ViewRoot a(st);
  EXPECT_TRUE(st.is_ok());
  EXPECT_FALSE(a.body()->is_null());
  EXPECT_EQ(str(a.path()), view_root());
  RPO_ViewRoot b(st);
  EXPECT_NE(a.body(), b.body());
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(*a.body() == *b.body());
}

TEST_F(ViewRoot, DefaultIsTheNullBody) {
  RPO_ViewRoot a, b;
  EXPECT_EQ(a.body(), RPO_ViewRootRep::null_instance());
  EXPECT_EQ(a.body(), b.body());
  EXPECT_TRUE(a.body()->is_null());
  EXPECT_EQ(a.path().length(), 0u);
}

TEST_F(ViewRoot, FailureLeavesItsCodeAndANullBody) {
  sim_test::fail("tbs_view_root", 1, 3900);
  GCL_Status st;
  RPO_ViewRoot r(st);
  EXPECT_EQ(st.value(), 3900);
  EXPECT_TRUE(r.body()->is_null());
  EXPECT_TRUE(r == RPO_ViewRoot());
  // A root too long for the buffer is refused rather than cut.
  sim_test::set_view_root(std::string(2000, 'r'));
  RPO_ViewRoot long_root(st);
  EXPECT_EQ(st.value(), tbs_errno2status(ENAMETOOLONG));
  EXPECT_TRUE(long_root.body()->is_null());
}

}  // namespace
