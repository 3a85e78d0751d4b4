// The VOB manager's listing: registry order across chunks, a bad tag left
// out with 1055, a listing failure emptying the list, and nothing leaked
// after a failed free.
#include "rpo_vob_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rgy.h"
#include "rpo_status_codes.h"
#include "vob_view_test_support.h"

namespace {

using namespace vob_view_test;

class VobManager : public RpoWorldTest {};

// Gives one text for each item in list order, so a comparison with the seeded texts checks order,
// content and count at once.
std::vector<std::string> names(const RPO_VobTagList& list) {
  std::vector<std::string> out;
  GCL_Status st;
  GCL_String tag;
  for (unsigned i = 0; i < list.Length(); ++i) {
    list[i].tag(st, tag);
    out.push_back(str(tag));
  }
  return out;
}

// Registers the tags in number order and returns the same texts, ready to be the expected listing.
// With more than ten tags the order differs from a sorted one: t10 is added after t9, while
// sorting by text would put it before t2.
std::vector<std::string> seed_vob_tags(int n, const char* region = kRegion) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    out.push_back("/vobs/t" + std::to_string(i));
    sim_test::add_vob_tag(out.back(), region);
  }
  return out;
}

TEST_F(VobManager, RegionFromTheDefaultOrGiven) {
  GCL_Status st;
  RPO_VobManager by_default(st);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(str(by_default.region()), kRegion);
  // The 1 counts from this point on: by_default has already asked for the region, and it is the
  // next question that fails.
  sim_test::fail("rgy_get_default_region", 1, 3400);
  RPO_VobManager failing(st);
  EXPECT_EQ(st.value(), 3400);
  EXPECT_EQ(failing.region().length(), 0u);
  EXPECT_TRUE(rows_of(_rpo_rpo_msg_table).empty());  // code only
  // The status still holds 3400 here, so the ok that follows shows that construction with a given
  // region sets it anew.
  RPO_VobManager given(st, GCL_String("east"));
  EXPECT_TRUE(st.is_ok());
  RPO_VobManager copy = given;
  copy = by_default;
  EXPECT_EQ(str(copy.region()), kRegion);
}

TEST_F(VobManager, EmptyRegionGivesAnEmptyList) {
  // These tags belong to another region, so a listing that ignored the region would find three.
  seed_vob_tags(3, "east");
  GCL_Status st;
  RPO_VobManager m(st);
  RPO_VobTagList list(32);
  // The item put in beforehand shows that vob_tags empties the list it is handed, even when it has
  // nothing to add.
  list.Append(RPO_VobTag());
  m.vob_tags(st, list);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(list.Length(), 0u);
  EXPECT_EQ(sim_test::calls("rgy_get_entry"), 1);
}

TEST_F(VobManager, ListsEveryTagInRegistryOrderUnderEitherCursorRule) {
  for (bool ends_with_last : {false, true}) {
    SCOPED_TRACE(ends_with_last);
    // The call counts and tags of the first pass would spoil the second, so each pass starts from
    // a reset and then sets the region and the cursor rule before it seeds.
    sim_test::reset();
    sim_test::set_default_region(std::string(kRegion));
    sim_test::set_cursor_ends_with_last(ends_with_last);
    seed_vob_tags(2, "east");
    std::vector<std::string> want = seed_vob_tags(33);
    GCL_Status st;
    RPO_VobManager m(st);
    RPO_VobTagList list(32);
    m.vob_tags(st, list);
    EXPECT_TRUE(st.is_ok());
    EXPECT_EQ(names(list), want);
    // A lower bound rather than an exact count, because the same line has to hold under both
    // cursor rules. Two calls are enough to show that the listing went past its first chunk.
    EXPECT_GE(sim_test::calls("rgy_get_entry"), 2);
    // One object lookup a tag.
    EXPECT_EQ(sim_test::calls("rgy_findbyuuid_entry"), 33);
    EXPECT_EQ(sim_test::live("rgy.entries"), 0);
    EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
  }
}

TEST_F(VobManager, TagWithoutItsObjectIsLeftOutWith1055AndNoMessage) {
  sim_test::add_vob_tag("/vobs/a", kRegion);
  // The bad tag stands between two good ones, so finding /vobs/c in the result shows that the
  // listing went on after it.
  sim_test::add_vob_tag("/vobs/b", kRegion, false);
  sim_test::add_vob_tag("/vobs/c", kRegion);
  GCL_Status st;
  RPO_VobManager m(st);
  RPO_VobTagList list(32);
  m.vob_tags(st, list);
  EXPECT_EQ(st.value(), RPO_E_BAD_OBJECT);
  EXPECT_EQ(st.error_message().length(), 0u);
  EXPECT_EQ(names(list), (std::vector<std::string>{"/vobs/a", "/vobs/c"}));
}

TEST_F(VobManager, ListingFailureEmptiesTheList) {
  seed_vob_tags(40);
  // The second call fails after the first has delivered a chunk, so the empty list below means
  // that tags already gathered are dropped as well.
  sim_test::fail("rgy_get_entry", 2, 3500, "registry down\n");
  GCL_Status st;
  RPO_VobManager m(st);
  RPO_VobTagList list(32);
  m.vob_tags(st, list);
  EXPECT_EQ(st.value(), 3500);
  EXPECT_EQ(list.Length(), 0u);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_VOB_TAG_INFO), 1);
  // The registry's own text was dropped; the library's message stands.
  EXPECT_FALSE(contains(st.error_message(), "registry down"));
  EXPECT_TRUE(contains(st.error_message(), "Unable to obtain VOB tag information"));
}

// Frees run in this order: a tag's own object-entry lookup frees its entry
// (odd calls), then the manager frees the tag entry (even calls).
TEST_F(VobManager, FailedFreeStopsTheListingAndReleasesTheRest) {
  // Frees 1 and 2 belong to t0, 3 and 4 to t1. The fourth one fails when t1 is already in the
  // list, which leaves two names and two object lookups, with t2 to t4 only to be released.
  seed_vob_tags(5);
  sim_test::fail("rgy_delete_entry", 4, 3600);  // the manager's second free
  GCL_Status st;
  RPO_VobManager m(st);
  RPO_VobTagList list(32);
  m.vob_tags(st, list);
  EXPECT_EQ(st.value(), 3600);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_ENTRY_DELETE_FAILED), 1);
  EXPECT_TRUE(contains(st.error_message(), "Failed to delete entry returned from registry"));
  // The tag whose entry failed to be freed is kept; no later tag is read.
  EXPECT_EQ(names(list), (std::vector<std::string>{"/vobs/t0", "/vobs/t1"}));
  EXPECT_EQ(sim_test::calls("rgy_findbyuuid_entry"), 2);
  EXPECT_EQ(logged(_rpo_rpo_msg_table, RPO_MSG_VOB_RGY_ENTRY_DELETE_FAILED), 0);
  EXPECT_EQ(sim_test::live("rgy.entries"), 0);
  EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
}

TEST_F(VobManager, FailuresFreeingTheRestAreLogged) {
  seed_vob_tags(4);
  // Free 1, for the object entry of t0, succeeds; free 2, the manager's own for t0, fails and
  // stops the listing with one tag. The frees of t1, t2 and t3 then fail too.
  sim_test::fail("rgy_delete_entry", 2, 3601, "", sim_test::kForever);
  sim_test::fail("rgy_close_cursor", 2, 3602, "", sim_test::kForever);
  GCL_Status st;
  RPO_VobManager m(st);
  RPO_VobTagList list(32);
  m.vob_tags(st, list);
  // The first failure keeps the status: neither the later frees nor the 3602 from the cursor
  // replace it, and they show up only in the log.
  EXPECT_EQ(st.value(), 3601);
  EXPECT_EQ(list.Length(), 1u);
  // The three entries left in the chunk and the listing's cursor.
  EXPECT_EQ(logged(_rpo_rpo_msg_table, RPO_MSG_VOB_RGY_ENTRY_DELETE_FAILED), 3);
  EXPECT_EQ(logged(_rpo_rpo_msg_table, RPO_MSG_VOB_RGY_CURSOR_CLOSE_FAILED), 1);
  EXPECT_EQ(sim_test::live("rgy.entries"), 0);
  EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
}

TEST_F(VobManager, FaultAtEveryRegistryCallLeavesNothingLive) {
  const char* functions[] = {"rgy_get_entry", "rgy_findbyuuid_entry", "rgy_getuuid_from_entry_fast",
                             "rgy_getstring_from_entry_const", "rgy_delete_entry",
                             "rgy_close_cursor"};
  // The step of three makes the call numbers odd and even in turn (1, 4, 7 and so on), so the
  // object entry's free and the manager's free both get to fail. The status is not checked, since
  // a number beyond the calls a function receives brings no failure.
  for (const char* function : functions)
    for (long nth = 1; nth <= 40; nth += 3) {
      SCOPED_TRACE(std::string(function) + " #" + std::to_string(nth));
      sim_test::reset();
      sim_test::set_default_region(std::string(kRegion));
      seed_vob_tags(34);
      sim_test::fail(function, nth, 3700);
      GCL_Status st;
      RPO_VobManager m(st, GCL_String(kRegion));
      RPO_VobTagList list(32);
      m.vob_tags(st, list);
      EXPECT_EQ(sim_test::live("rgy.entries"), 0);
      EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
      EXPECT_TRUE(sim_test::misuses().empty());
    }
}

}  // namespace
