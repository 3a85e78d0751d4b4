// View server handles: a counted owner that hands out duplicates only and
// frees what it owns once, when its last handle goes.
#include "rpo_view_handle.h"

#include <gtest/gtest.h>

#include "view.h"
#include "view_server_test_support.h"

namespace {

using namespace view_server_test;

class ViewHandle : public view_server_test::Fixture {};

TEST_F(ViewHandle, NullBodyHandsOutNothingWithoutACall) {
  RPO_ViewHandle a, b;
  EXPECT_EQ(a.handle(), nullptr);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a.body()->is_null());
  EXPECT_EQ(sim_test::calls("view_dup_handle"), 0);
}

TEST_F(ViewHandle, DuplicatesOnlyAndTheLastCopyFreesOnce) {
  add_view("v");
  view_server_handle* owned = nullptr;
  ASSERT_EQ(view_get_handle_by_tag("v", 1, &owned), 0);
  {
    RPO_ViewHandle a(owned);
    EXPECT_NE(owned, nullptr);  // the caller's variable stays as it was
    RPO_ViewHandle copy = a;
    view_server_handle* dup = copy.handle();
    ASSERT_NE(dup, nullptr);
    EXPECT_NE(dup, owned);
    EXPECT_EQ(sim_test::live("view.servers"), 2);
    EXPECT_EQ(view_free_handle(dup), 0);
    {
      RPO_ViewHandle inner = a;
    }
    EXPECT_EQ(sim_test::calls("view_free_handle"), 1);  // only the test's own
    EXPECT_FALSE(a == RPO_ViewHandle());
  }
  EXPECT_EQ(sim_test::calls("view_free_handle"), 2);
  EXPECT_EQ(sim_test::live("view.servers"), 0);
}

TEST_F(ViewHandle, AFailedDuplicateIsNull) {
  add_view("v");
  view_server_handle* owned = nullptr;
  ASSERT_EQ(view_get_handle_by_tag("v", 1, &owned), 0);
  RPO_ViewHandle a(owned);
  sim_test::fail("view_dup_handle", 1, 3520);
  EXPECT_EQ(a.handle(), nullptr);
}

}  // namespace
