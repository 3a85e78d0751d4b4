// A storage area shared through handles of one counted body is deleted once,
// when the last handle lets go; bodies compare by their area.
#include <gtest/gtest.h>

#include "gcl_handle.h"
#include "gcl_stg_area_rep.h"
#include "sim_test.h"

namespace {

TEST(StgAreaRepTest, LastHandleDeletesTheAreaOnce) {
  stg_area_t area;
  {
    GCL_Handle<GCL_StgAreaRep> first(new GCL_StgAreaRep(4096));
    area = first.body()->area();
    ASSERT_NE(STG_AREA_NONE, area);
    ASSERT_NE(nullptr, stg_alloc(area, 100));
    EXPECT_EQ(1u, sim_test::live_blocks(area));
    {
      GCL_Handle<GCL_StgAreaRep> second = first;
      EXPECT_EQ(2, first.body()->reference_count());
    }
    EXPECT_EQ(1u, sim_test::live_blocks(area)) << "one handle still holds the area";
    EXPECT_NE(nullptr, stg_alloc(area, 10)) << "the area is still there";
  }
  EXPECT_EQ(0u, sim_test::live_blocks(area));
  EXPECT_EQ(nullptr, stg_alloc(area, 10)) << "the area is gone";
}

TEST(StgAreaRepTest, BodiesCompareByArea) {
  GCL_StgAreaRep a(64), b(64);
  EXPECT_TRUE(a == &a);
  EXPECT_FALSE(a == &b);
  EXPECT_FALSE(a == static_cast<const GCL_Body*>(nullptr));
}

}  // namespace
