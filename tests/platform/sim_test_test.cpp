// The stand-ins' test interface: a fault plan that fires on the wrong call,
// or keeps firing after its calls, would make every error-path test lie.
#include <gtest/gtest.h>

#include "adm.h"
#include "imsg.h"
#include "sim_test.h"
#include "stg.h"

namespace {

// The fault plan, counters and records outlive a single test, so the fixture resets them on both
// sides: a rule that never fired would otherwise fail a call in whichever test runs next.
class SimTest : public ::testing::Test {
 protected:
  void SetUp() override { sim_test::reset(); }
  void TearDown() override { sim_test::reset(); }
};

// Makes exactly one stg_malloc call each time, so a loop over it steps the fault count by one. The
// free needs no check because stg_free accepts null.
bool alloc_fails() {
  void* p = stg_malloc(4);
  stg_free(p);
  return p == nullptr;
}

TEST_F(SimTest, FaultFiresOnTheNthCallForItsCount) {
  // Each pattern spells out five allocations. For {2, 2} the first passes, the second and third
  // fail and the last two pass, giving ".xx.."; with kForever from call 4 nothing passes again.
  struct {
    long nth, times;
    const char* pattern;  // one letter per call: x fails
  } cases[] = {{1, 1, "x...."}, {3, 1, "..x.."}, {2, 2, ".xx.."}, {4, sim_test::kForever, "...xx"}};
  for (const auto& c : cases) {
    sim_test::fail("stg_malloc", c.nth, sim_test::kPlannedFailure, "", c.times);
    std::string seen;
    for (int i = 0; i < 5; ++i) seen += alloc_fails() ? 'x' : '.';
    EXPECT_EQ(seen, c.pattern) << c.nth << " " << c.times;
    sim_test::clear_faults();
  }
}

TEST_F(SimTest, PrefixRuleCountsTheFamilyAndANewRuleReplacesTheOld) {
  sim_test::fail("stg_*", 2);
  void* a = stg_alloc(STG_AREA_DEFAULT, 4);
  // The rule counts calls across the family, not per function: stg_alloc was the first, so this
  // different call is the second and fails.
  EXPECT_EQ(stg_area_strdup(STG_AREA_DEFAULT, "x"), nullptr);
  stg_free(a);
  sim_test::fail("stg_*", 5);
  sim_test::fail("stg_*", 1);  // replaces the rule above
  EXPECT_TRUE(alloc_fails());
  // A rule without a count fires once, so the next allocation goes through.
  EXPECT_FALSE(alloc_fails());
}

TEST_F(SimTest, FaultTextIsPrintedAndRecordedWithItsCode) {
  sim_test::fail("adm_get_handle", 1, sim_test::kTestFaultA, "the service is down\n");
  adm_handle_t h = nullptr;
  EXPECT_EQ(adm_get_handle("admin", &h), sim_test::kTestFaultA);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(sim_test::calls("adm_get_handle"), 1);
  EXPECT_EQ(sim_test::last_args("adm_get_handle"), std::vector<std::string>{"admin"});
  // Asserted rather than expected, since front() on an empty list is undefined.
  ASSERT_GE(sim_test::printed().size(), 1u);
  EXPECT_EQ(sim_test::printed().front().text, "the service is down\n");
  EXPECT_EQ(sim_test::printed().front().kind, IMSG_ERROR);
}

TEST_F(SimTest, CountersFollowTheWorldAndADoubleFreeIsFlagged) {
  // A baseline, so the checks below compare differences and hold whatever was live before.
  auto before = sim_test::live_counts();
  adm_handle_t h = nullptr;
  ASSERT_EQ(adm_get_handle("admin", &h), ADM_OK);
  stg_area_t area = stg_create_area(64);
  // Not freed on its own: deleting the area must bring the block count back as well.
  stg_alloc(area, 8);
  EXPECT_EQ(sim_test::live("adm.handles"), before["adm.handles"] + 1);
  EXPECT_EQ(sim_test::live("stg.areas"), before["stg.areas"] + 1);
  EXPECT_EQ(sim_test::live("stg.blocks"), before["stg.blocks"] + 1);
  // Keeps the old handle value, so that the second free below is given a handle that has already
  // been released.
  adm_handle_t copy = h;
  adm_free_handle(&h);
  stg_delete_area(&area);
  EXPECT_EQ(sim_test::live_counts(), before);
  EXPECT_TRUE(sim_test::misuses().empty());
  adm_free_handle(&copy);  // already freed: flagged, no crash
  ASSERT_EQ(sim_test::misuses().size(), 1u);
  sim_test::reset();
  EXPECT_TRUE(sim_test::misuses().empty());
  // Two frees were recorded above; reset clears the call counts along with the misuses.
  EXPECT_EQ(sim_test::calls("adm_free_handle"), 0);
}

}  // namespace
