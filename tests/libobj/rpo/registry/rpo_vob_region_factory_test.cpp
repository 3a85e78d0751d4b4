// The region factory: renames refused, the deep flush reaching every
// region's tag cache, the default region, and a modify that keeps the entry.
#include "rpo_vob_region_factory.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cached_registry_support.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_msg_tables.h"
#include "rpo_status_codes.h"

namespace {

using cached_test::field_of;
using cached_test::seed_region;
using cached_test::seed_tag;
using cached_test::TagRecorder;
using cached_test::world_entry;

using rpo_test::S;

// Tests the region factory against a simulated registry: entries are seeded straight into it,
// regions are looked up through the shared factory, and the shared status is read after each call.
// Two levels of cache are in play, the factory's regions and each region's own tags, and the tests
// tell them apart by seeding entries after a cache has been filled and checking whether they show.
// Steps within a test build on the cache state left by earlier steps, so their order matters.
class RegionFactory : public RpoTest {
 protected:
  RPO_VobRegionFactory factory;
  // Shared by find() and the test bodies, and overwritten by each call, so it has to be checked
  // before the next one.
  GCL_Status st;
  RPO_VobRegion find(const char* name, bool ask = false) {
    RPO_VobRegion region;
    factory.find(st, S(name), region, ask);
    return region;
  }
  // A filled tag cache answers without looking for newer registry entries, so a tag seeded later
  // reads as absent; an unfilled cache is filled by the probe itself. The local status keeps the
  // probe from disturbing st.
  bool tag_cached(RPO_VobRegion& region, const char* name) {
    GCL_Status local;
    RPO_VobRegistryTag tag;
    region.tag(local, S(name), tag, false);
    return local.is_ok();
  }
};

TEST_F(RegionFactory, ACopyRereadsTheRegistryAnAssignedFactoryKeepsTheFlag) {
  seed_region("east");
  RPO_VobRegion east = find("east");
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  cached_test::expect_copies_of_a_read_factory(factory, S("east"), east);
}

TEST_F(RegionFactory, ADeepFlushEmptiesEveryRegionsTagCacheAnotherDepthDoesNot) {
  seed_region("east");
  seed_region("west");
  RPO_VobRegion east = find("east"), west = find("west");
  ASSERT_TRUE(st.is_ok());
  seed_tag("/vobs/e", "east");
  seed_tag("/vobs/w", "west");
  // These two probes also fill both tag caches. Without them /vobs/e2 would be picked up by a
  // first fill later on, and the shallow check would show nothing.
  ASSERT_TRUE(tag_cached(east, "/vobs/e"));
  ASSERT_TRUE(tag_cached(west, "/vobs/w"));
  std::vector<std::string> log;
  TagRecorder observer(&log);
  east.attach_observer(st, observer);

  seed_tag("/vobs/e2", "east");  // behind the library's back
  factory.flush_cache(RPO_VobRegionFactory::SHALLOW);
  EXPECT_TRUE(factory.rebuild_cache());
  EXPECT_FALSE(tag_cached(east, "/vobs/e2")) << "the tag cache was left alone";
  EXPECT_TRUE(log.empty());

  // Looked up again after the shallow flush, so that the handle is one from the refilled region
  // cache when the deep flush runs.
  RPO_VobRegion fresh_east = find("east");
  ASSERT_TRUE(tag_cached(fresh_east, "/vobs/e"));
  seed_tag("/vobs/e3", "east");
  factory.flush_cache(RPO_VobRegionFactory::DEEP);
  // Read before the next probe, because that probe fills the cache again.
  EXPECT_TRUE(fresh_east.body()->factory().rebuild_cache());
  EXPECT_TRUE(tag_cached(fresh_east, "/vobs/e3")) << "read again after the deep flush";
  // Detached while both are alive: the observer was declared after the region and is therefore
  // destroyed first.
  east.detach_observer(st, observer);
}

TEST_F(RegionFactory, DeepFlushTellsTheTagObserversOfCachedRegions) {
  seed_region("east");
  RPO_VobRegion east = find("east");
  std::vector<std::string> log;
  TagRecorder observer(&log);
  east.attach_observer(st, observer);
  factory.flush_cache(RPO_VobRegionFactory::DEEP);
  EXPECT_EQ(log, std::vector<std::string>{"flushed"});
  east.detach_observer(st, observer);
}

// The listing answers every cached region, filling the cache first; a fill
// that fails leaves the list empty and the cache waiting for the next one.
TEST_F(RegionFactory, ListFillsTheCacheOnce) {
  seed_region("east");
  seed_region("west");
  RPO_VobRegionList list(8);
  // A leftover element, so that the length of 0 below shows the list being emptied even though the
  // fill fails.
  list.Append(RPO_VobRegion());
  sim_test::fail("rgy_get_entry", 1, 1099, "listing broke");
  factory.list(st, list);
  EXPECT_EQ(st.value(), 1099);
  EXPECT_EQ(list.Length(), 0u);
  EXPECT_TRUE(factory.rebuild_cache());

  factory.list(st, list);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  ASSERT_EQ(list.Length(), 2u);
  std::set<std::string> names{list[0].name().c_str(), list[1].name().c_str()};
  EXPECT_EQ(names, (std::set<std::string>{"east", "west"}));
  // Taken after the successful fill; an equal count after the next listing shows that no registry
  // read was made, which is why north is missing from it.
  long asked = sim_test::calls("rgy_get_entry");
  seed_region("north");
  factory.list(st, list);
  EXPECT_EQ(list.Length(), 2u) << "answered from the cache";
  EXPECT_EQ(sim_test::calls("rgy_get_entry"), asked);
  factory.flush_cache(RPO_VobRegionFactory::DEEP);
  factory.list(st, list);
  EXPECT_EQ(list.Length(), 3u);
}

TEST_F(RegionFactory, DefaultRegion) {
  seed_region("east");
  sim_test::set_default_region("east");
  RPO_VobRegion region;
  factory.default_region(st, region);
  EXPECT_TRUE(st.is_ok());
  EXPECT_STREQ(region.name().c_str(), "east");

  sim_test::set_default_region("nowhere");
  // The handle still holds east from the call before, so the null check shows that a failed lookup
  // clears it.
  factory.default_region(st, region);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_TRUE(region.body()->is_null());

  sim_test::set_default_region(std::nullopt);
  factory.default_region(st, region);
  EXPECT_EQ(st.value(), RGY_E_NO_REGION);
  EXPECT_TRUE(region.body()->is_null());
  EXPECT_FALSE(st.error_message().length() == 0) << "the client's message is captured";
}

TEST_F(RegionFactory, CreateModifyRemove) {
  RPO_VobRegionUpdate update;
  update.set_name(S("north"));
  update.set_comment(S("first"));
  factory.create(st, update);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // A successful create commits the update, so its values no longer count as modified.
  EXPECT_FALSE(update.comment_modified());
  factory.create(st, update);
  EXPECT_EQ(st.value(), RPO_E_DUPLICATE);

  RPO_VobRegion cached = find("north");
  // Taken before the modify: seeing "second" through it shows that the shared body is changed in
  // place.
  RPO_VobRegion copy = cached;
  RPO_VobRegionUpdate change(cached);
  change.set_comment(S("second"));
  factory.modify(st, change);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_STREQ(copy.comment().c_str(), "second");
  auto all = sim_test::rgy_entries(RGY_KIND_REGION);
  // One entry, not two: the modified region replaces the old record.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(field_of(all[0], RGY_KEY_COMMENT), "second");

  RPO_VobRegionUpdate rename(cached);
  rename.set_name(S("south"));
  factory.modify(st, rename);
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_STREQ(st.error_message().c_str(),
               "Can't modify the name of a region.\nRegion name: north\nAttempted change: south\n");
  EXPECT_EQ(sim_test::printed().back().position, 2);

  factory.remove(st, cached);
  EXPECT_TRUE(st.is_ok());
  // The returned handle is dropped because the status alone tells that the region is gone.
  find("north");
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  factory.remove(st, cached);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_FALSE(st.error_message().length() == 0) << "captured";
}

TEST_F(RegionFactory, AFailedAddPutsTheRegionBackAndAFailedRestoreSaysSo) {
  seed_region("east", "kept");
  RPO_VobRegion east = find("east");
  RPO_VobRegionUpdate change(east);
  change.set_comment(S("lost?"));
  // A modify takes the old record out before adding the new one. With a single failing add, the
  // second add, which restores the old record, succeeds and the comment is still "kept".
  sim_test::fail("rgy_add_entry", 1, 1099, "add refused");
  factory.modify(st, change);
  EXPECT_EQ(st.value(), 1099);
  auto all = sim_test::rgy_entries(RGY_KIND_REGION);
  const sim_test::RgyEntry* back = world_entry(all, RGY_KEY_NAME, "east");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(field_of(*back, RGY_KEY_COMMENT), "kept");

  // The final 2 makes two adds in a row fail, the changed record and then the restore. The status
  // keeps the first failure's code while the message names the region that was lost.
  sim_test::fail("rgy_add_entry", 1, 1099, "add refused", 2);
  factory.modify(st, change);
  EXPECT_EQ(st.value(), 1099);
  EXPECT_NE(std::string(st.error_message().c_str()).find("region \"east\" could not be put back"),
            std::string::npos);
}

}  // namespace
