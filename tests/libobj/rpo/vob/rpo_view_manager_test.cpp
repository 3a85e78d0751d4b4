// The view manager: its cursor reads the view-tag registry a chunk at a
// time, starts over on a reset, closes what it holds when it goes, and lists
// every tag once whichever call ends the registry's listing; the list form
// keeps what it gathered before a failure.
#include "rpo_view_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "rgy.h"
#include "rpo_status_codes.h"
#include "vob_view_test_support.h"

namespace {

using namespace vob_view_test;

class ViewManager : public RpoWorldTest {};

// Adds tags v0 to v(n-1) and returns them in the order added, which the tests use as the expected
// listing. Numbering restarts at 0 on every call, so a second call repeats names, in another
// region or even in the same one.
std::vector<std::string> seed_views(int n, const char* region = kRegion) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    sim_test::ViewSpec spec;
    spec.tag = "v" + std::to_string(i);
    spec.region = region;
    sim_test::add_view(spec);
    out.push_back(spec.tag);
  }
  return out;
}

// The status is dropped here, so a test that cares whether the tag could be read must check that
// separately.
std::string name_of(const RPO_ViewTag& t) {
  GCL_Status st;
  GCL_String name;
  t.tag(st, name);
  return str(name);
}

std::vector<std::string> names(const RPO_ViewTagList& list) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < list.Length(); ++i) out.push_back(name_of(list[i]));
  return out;
}

// Walks from the cursor's current position, not from the start, and leaves it done. A partly read
// cursor therefore yields only its remaining tags unless it is reset first.
std::vector<std::string> walk(GCL_Cursor<RPO_ViewTag>& c) {
  std::vector<std::string> out;
  for (; !c.IsDone(); c.Next()) out.push_back(name_of(*c.CurrentItem()));
  return out;
}

TEST_F(ViewManager, RegionFromTheDefaultOrGiven) {
  GCL_Status st;
  RPO_ViewManager m(st);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(str(m.region()), kRegion);
  // With the default region unavailable, the constructor hands the registry's code on, leaves the
  // region empty and prints nothing to the general table.
  sim_test::fail("rgy_get_default_region", 1, 3400);
  RPO_ViewManager failing(st);
  EXPECT_EQ(st.value(), 3400);
  EXPECT_EQ(failing.region().length(), 0u);
  EXPECT_TRUE(rows_of(_rpo_rpo_msg_table).empty());
  // The manager starts with another region, so the assignment has to replace a value and not
  // merely fill an empty one.
  RPO_ViewManager copy(st, GCL_String("east"));
  copy = m;
  EXPECT_EQ(str(copy.region()), kRegion);

  // A copy lists its region's tags, as the manager it was made from does.
  seed_views(1, "east");
  std::vector<std::string> here = seed_views(2);
  RPO_ViewManager east(st, GCL_String("east"));
  RPO_ViewManager copied(copy);
  RPO_ViewManager copied_east(east);
  EXPECT_EQ(str(copied.region()), kRegion);
  EXPECT_EQ(str(copied_east.region()), "east");
  RPO_ViewTagList list(32);
  copied.view_tags(st, list);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(names(list), here);
  // The list still holds v0 and v1 from the previous call. Getting just v0 shows that the list
  // form replaces the contents instead of appending.
  copied_east.view_tags(st, list);
  EXPECT_EQ(names(list), std::vector<std::string>{"v0"});
}

TEST_F(ViewManager, EmptyRegion) {
  seed_views(2, "east");
  GCL_Status st;
  RPO_ViewManager m(st);
  // The form without arguments returns a cursor that the caller owns and must delete.
  std::unique_ptr<GCL_Cursor<RPO_ViewTag>> c(m.view_tags());
  EXPECT_TRUE(c->IsDone());
  EXPECT_FALSE(c->Next());
  EXPECT_EQ(c->CurrentItem(), nullptr);
  RPO_ViewTagList list(32);
  // A tag is put in beforehand to show that the list is emptied even when the region has nothing
  // to add.
  list.Append(RPO_ViewTag());
  m.view_tags(st, list);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(list.Length(), 0u);
}

TEST_F(ViewManager, EveryTagOnceUnderEitherCursorRule) {
  // The registry is read 32 entries at a time. 32 tags fill one chunk exactly, the case where the
  // two ways of ending differ most, and 70 tags need two full chunks and one of 6.
  for (int n : {32, 70}) {
    for (bool ends_with_last : {false, true}) {
      SCOPED_TRACE(std::to_string(n) + (ends_with_last ? " ends with last" : " ends empty"));
      // All four combinations run inside one test, so the simulator is cleared each time, and the
      // default region has to be set again after that.
      sim_test::reset();
      sim_test::set_default_region(std::string(kRegion));
      sim_test::set_cursor_ends_with_last(ends_with_last);
      // These share the names v0 to v2 with the wanted tags, so a leak from the other region would
      // show up as duplicates.
      seed_views(3, "east");
      std::vector<std::string> want = seed_views(n);
      GCL_Status st;
      RPO_ViewManager m(st);
      RPO_ViewTagList list(32);
      m.view_tags(st, list);
      EXPECT_TRUE(st.is_ok());
      EXPECT_EQ(names(list), want);
      std::unique_ptr<GCL_Cursor<RPO_ViewTag>> c(m.view_tags());
      EXPECT_EQ(walk(*c), want);
      // Once done, the cursor asks no more.
      long asked = sim_test::calls("rgy_get_entry");
      EXPECT_FALSE(c->Next());
      EXPECT_TRUE(c->IsDone());
      EXPECT_EQ(sim_test::calls("rgy_get_entry"), asked);
      EXPECT_EQ(sim_test::live("rgy.entries"), 0);
      EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
    }
  }
}

TEST_F(ViewManager, CursorReadsOnlyAsFarAsAsked) {
  seed_views(100);
  GCL_Status st;
  RPO_ViewManager m(st);
  std::unique_ptr<GCL_Cursor<RPO_ViewTag>> c(m.view_tags());
  ASSERT_FALSE(c->IsDone());
  EXPECT_EQ(name_of(*c->CurrentItem()), "v0");
  // One registry call has served the first 32 of the 100 tags; the rest wait until the cursor
  // moves past them.
  EXPECT_EQ(sim_test::calls("rgy_get_entry"), 1);
  EXPECT_EQ(sim_test::last_args("rgy_get_entry").back(), "32");
  EXPECT_EQ(sim_test::calls("rgy_delete_entry"), 32 * 2);  // the tag's and its object's
  EXPECT_EQ(sim_test::live("rgy.entries"), 0);
}

TEST_F(ViewManager, ResetMidListingClosesAndStartsOver) {
  seed_views(40);
  GCL_Status st;
  RPO_ViewManager m(st);
  std::unique_ptr<GCL_Cursor<RPO_ViewTag>> c(m.view_tags());
  // Five steps from v0 reach v5, still within the first chunk of 32. With 8 tags unread, the
  // registry's cursor remains open.
  for (int i = 0; i < 5; ++i) c->Next();
  EXPECT_EQ(name_of(*c->CurrentItem()), "v5");
  EXPECT_EQ(sim_test::live("rgy.cursors"), 1);
  // Loading the first chunk has already closed cursors for its object lookups, so the count is
  // taken as a baseline.
  long closed = sim_test::calls("rgy_close_cursor");
  c->Reset();
  // The old listing's cursor, then one object lookup for each tag of the
  // new first chunk.
  EXPECT_EQ(sim_test::calls("rgy_close_cursor"), closed + 1 + 32);
  EXPECT_EQ(name_of(*c->CurrentItem()), "v0");
  EXPECT_EQ(sim_test::live("rgy.cursors"), 1);  // the new listing's
  // All 40 tags come back, not the 35 that were left before the reset.
  EXPECT_EQ(walk(*c).size(), 40u);
}

TEST_F(ViewManager, DeletingMidListingClosesTheRegistryCursor) {
  seed_views(40);
  GCL_Status st;
  RPO_ViewManager m(st);
  GCL_Cursor<RPO_ViewTag>* c = m.view_tags();
  c->Next();
  EXPECT_EQ(sim_test::live("rgy.cursors"), 1);
  // The listing is unfinished, as 40 tags exceed one chunk, so the destructor has to close the
  // registry cursor itself.
  delete c;
  EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
  EXPECT_EQ(sim_test::live("rgy.entries"), 0);
}

TEST_F(ViewManager, BadItemHandsItsOwnStatusOn) {
  seed_views(2);
  sim_test::ViewSpec spec;
  spec.tag = "orphan";
  spec.region = kRegion;
  // A tag with no object behind it can be listed but not turned into a usable view tag. It sits
  // third, between good tags, so the test also sees what happens after it.
  spec.object_entry = false;
  sim_test::add_view(spec);
  seed_views(1);  // another "v0" at the end
  GCL_Status st;
  RPO_ViewManager m(st);
  RPO_ViewTagList list(32);
  m.view_tags(st, list);
  // The list form skips the bad item and carries on, yet its code is still in the status at the
  // end, although a good tag followed.
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_EQ(names(list), (std::vector<std::string>{"v0", "v1", "v0"}));
  // The item's status holds the code; the message went to the cursor's scope.
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_VIEW_OBJECT_FOR_TAG), 1);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_VIEW_TAG_INFO), 0);

  std::unique_ptr<GCL_Cursor<RPO_ViewTag>> c(m.view_tags());
  // Two steps pass v0 and v1 and reach the orphan. Unlike the list, the cursor keeps its place: it
  // is not done, and the current item has a null body, so callers need to look at
  // CurrentItemStatus before using the item.
  c->Next();
  c->Next();
  ASSERT_FALSE(c->IsDone());
  EXPECT_EQ(c->CurrentItemStatus()->value(), RPO_E_NOT_FOUND);
  EXPECT_TRUE(c->CurrentItem()->body()->is_null());
}

TEST_F(ViewManager, FailureAfterTheFirstChunkKeepsItsTags) {
  std::vector<std::string> all = seed_views(50);
  // 50 tags take a chunk of 32 and one of 18. The second read fails, so the list keeps the first
  // 32.
  sim_test::fail("rgy_get_entry", 2, 3500, "registry gone\n");
  GCL_Status st;
  RPO_ViewManager m(st);
  RPO_ViewTagList list(32);
  m.view_tags(st, list);
  EXPECT_EQ(st.value(), 3500);
  EXPECT_EQ(names(list), std::vector<std::string>(all.begin(), all.begin() + 32));
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_VIEW_TAG_INFO), 1);
  EXPECT_TRUE(contains(st.error_message(), "registry gone"));
  EXPECT_TRUE(contains(st.error_message(), "Unable to obtain view tag information"));
}

TEST_F(ViewManager, CurrentViewIsTheProcesssWhateverTheRegion) {
  seed_views(1);
  sim_test::set_set_view(std::string("v0"));
  GCL_Status st;
  // The manager is bound to a region where the view has no tag, which shows that current_view does
  // not go by the manager's region.
  RPO_ViewManager m(st, GCL_String("east"));
  RPO_ViewTag t;
  m.current_view(st, t);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(name_of(t), "v0");
}

TEST_F(ViewManager, FaultAtEveryRegistryCallLeavesNothingLive) {
  // Each function is made to fail at calls 1, 4, 7 and so on up to 40, under both ways of ending.
  // The 34 tags spill 2 into a second chunk, so faults can land on either side of the boundary.
  const char* functions[] = {"rgy_get_entry", "rgy_findbyuuid_entry", "rgy_getuuid_from_entry_fast",
                             "rgy_getstring_from_entry_const", "rgy_delete_entry",
                             "rgy_close_cursor"};
  for (bool ends_with_last : {false, true})
    for (const char* function : functions)
      for (long nth = 1; nth <= 40; nth += 3) {
        SCOPED_TRACE(std::string(function) + " #" + std::to_string(nth));
        sim_test::reset();
        sim_test::set_default_region(std::string(kRegion));
        sim_test::set_cursor_ends_with_last(ends_with_last);
        seed_views(34);
        sim_test::fail(function, nth, 3700);
        GCL_Status st;
        RPO_ViewManager m(st, GCL_String(kRegion));
        RPO_ViewTagList list(32);
        // The status is not checked, because the result depends on which call failed; only what is
        // left behind matters.
        m.view_tags(st, list);
        {
          // The inner block destroys the cursor after a single step, so its cleanup is included in
          // the counts that follow.
          std::unique_ptr<GCL_Cursor<RPO_ViewTag>> c(m.view_tags());
          c->Next();
        }
        EXPECT_EQ(sim_test::live("rgy.entries"), 0);
        EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
        EXPECT_TRUE(sim_test::misuses().empty());
      }
}

}  // namespace
