// The factory base: every listing must see each entry once and release it,
// a lookup must tell none, one and two apart under either cursor end rule,
// and an add must refuse taken keys before it writes anything.
#include "rpo_rgy_factory.h"

#include <gtest/gtest.h>

#include <string>

#include "libobj/rpo/rpo_test.h"
#include "registry_test_support.h"
#include "rpo_msg_tables.h"
#include "rpo_region.h"
#include "rpo_region_cache.h"
#include "rpo_rgy_cursor.h"
#include "rpo_rgy_entry_info.h"
#include "rpo_status_codes.h"

namespace {

// Regions, with the comment as a secondary key when asked (to show the
// second uniqueness lookup without another body class).
class KeyedRegionRep : public RPO_RegionRep {
 public:
  // Builds the region from plain values instead of a registry entry; only the two text fields are
  // set here, so an add sees no attributes to write.
  KeyedRegionRep(const GCL_String& name, const GCL_String& comment, bool secondary)
      : m_secondary(secondary) {
    m_name = name;
    m_comment = comment;
  }
  // Decides how many uniqueness lookups an add makes: the base key carries the name alone, the
  // other one the name and the comment. With the secondary key, a region is refused for a taken
  // comment even when its name is free.
  RPO_RegistryEntryKey key() const override {
    if (!m_secondary) return RPO_RegionRep::key();
    return RPO_RegistryEntryKey(RGY_KEY_NAME, m_name, RGY_KEY_COMMENT, m_comment);
  }

 private:
  bool m_secondary;
};

// A factory of regions over a region cache; an entry without a name is
// not cached (and not counted as a cache failure).
class CachingRegionFactory : public RPO_RgyFactory {
 public:
  CachingRegionFactory() : RPO_RgyFactory(RGY_KIND_REGION, RGY_KEY_NAME) {}
  void clear_cache() override {
    cache.Clear();
    ++clears;
  }
  // Reads the raw entry into a new region body; a field that cannot be read is reported through st
  // by the body's constructor.
  void construct_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry,
                       RPO_RegistryEntry& out) override {
    out = RPO_Region(new RPO_RegionRep(st, entry));
  }
  // Hook through which the base puts an entry it has read into the cache. A nameless region
  // answers ok without being bound, so a failure reported for one can only come from the reading.
  void add_cache_entry(GCL_Status& st, const RPO_RegistryEntry& entry) override {
    // The downcast holds because the bodies used here all derive from RPO_RegionRep:
    // construct_entry makes that class itself and add_region makes KeyedRegionRep. The const_cast
    // is needed because a const entry gives a const body, while the handle takes a mutable one.
    RPO_Region region(static_cast<RPO_RegionRep*>(const_cast<RPO_RegistryEntryRep*>(entry.body())));
    if (region.name().length() == 0) {
      st.set_ok();
      return;
    }
    // Bind answers false when the name is already in the cache. The code set here is not what a
    // fill reports: build_cache turns the refusal into RPO_E_NOT_CACHED.
    st.set(cache.Bind(region.name(), region) ? 0 : RPO_E_DUPLICATE);
  }
  void remove_cache_entry(GCL_Status& st, const RPO_RegistryEntry&) override { st.set_ok(); }

  RPO_RegionCache cache;
  int clears = 0;
};

class RgyFactory : public RpoTest {
 protected:
  // Names run from r0 to r(n-1), so a test that seeds one more "r0" gets a duplicate, while "last"
  // or "wanted" stays unique.
  void add_regions(int n) {
    for (int i = 0; i < n; ++i)
      sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields("r" + std::to_string(i)));
  }
};

// Counts the listing calls under both cursor end rules. When the end comes with the last entries,
// 33 regions take two calls (32, then 1); when it comes only after them, a third call is needed to
// learn it. An empty registry costs one call either way.
TEST_F(RgyFactory, BuildCacheListsInChunksOf32) {
  struct {
    int entries;
    bool ends_with_last;
    long calls;
  } cases[] = {{0, false, 1}, {32, false, 2}, {33, false, 3},
               {0, true, 1},  {32, true, 1},  {33, true, 2}};
  for (const auto& c : cases) {
    sim_test::reset();
    sim_test::set_cursor_ends_with_last(c.ends_with_last);
    add_regions(c.entries);
    CachingRegionFactory factory;
    EXPECT_TRUE(factory.rebuild_cache());
    GCL_Status st;
    factory.build_cache(st);
    EXPECT_TRUE(st.is_ok());
    EXPECT_FALSE(factory.rebuild_cache());
    EXPECT_EQ(factory.cache.Extent(), unsigned(c.entries)) << c.entries;
    EXPECT_EQ(sim_test::calls("rgy_get_entry"), c.calls) << c.entries << " " << c.ends_with_last;
    EXPECT_EQ(sim_test::last_args("rgy_get_entry"),
              (std::vector<std::string>{"4", "(null)", "32"}));
    // Checked while the factory is still in scope, so the build itself has to release entries and
    // cursors, not a destructor.
    EXPECT_EQ(sim_test::live("rgy.entries"), 0);
    EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
  }
}

// Seeds 20 regions, a nameless one and "last", 22 in all, of which 21 must be cached. "last" comes
// after the bad entry, which shows that the fill goes on past a failure.
TEST_F(RgyFactory, ABadEntryIsReportedAndTheOthersCached) {
  add_regions(20);
  sim_test::RgyFields nameless = sim_test::region_fields("x");
  nameless.erase(RGY_KEY_NAME);
  sim_test::add_rgy_entry(RGY_KIND_REGION, nameless);
  sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields("last"));
  CachingRegionFactory factory;
  GCL_Status st;
  factory.build_cache(st);
  EXPECT_EQ(st.value(), RPO_E_BAD_OBJECT);
  EXPECT_EQ(factory.cache.Extent(), 21u);
  EXPECT_TRUE(factory.cache.IsBound(GCL_String("last")));
  EXPECT_FALSE(factory.rebuild_cache()) << "a find answers the others without listing";
  EXPECT_FALSE(factory.fill_whole()) << "kept aside for a listing to look up again";
}

// Seeds r0, r1 and a second r0. All three can be read, but the second r0 finds its name bound, so
// two stay cached and the name is also remembered with its failure.
TEST_F(RgyFactory, ARefusedCacheEntryIsReported) {
  add_regions(2);
  sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields("r0"));
  CachingRegionFactory factory;
  GCL_Status st;
  factory.build_cache(st);
  EXPECT_EQ(st.value(), RPO_E_NOT_CACHED);
  EXPECT_EQ(factory.cache.Extent(), 2u);
  // Starts at 0 so that the check below shows that unreadable() filled it in.
  int code = 0;
  EXPECT_NE(factory.unreadable(GCL_String("r0"), code), nullptr);
  EXPECT_EQ(code, RPO_E_NOT_CACHED);
  EXPECT_FALSE(factory.fill_whole()) << "kept aside for a listing to look up again";
}

TEST_F(RgyFactory, AFailedListingLeavesTheCacheEmptyAndRebuildsNextTime) {
  add_regions(40);
  CachingRegionFactory factory;
  // With 40 regions and chunks of 32, the second call fails after the first has handed out 32
  // entries. None of those may stay cached, or later finds would take a partial fill for the whole
  // kind.
  sim_test::fail("rgy_get_entry", 2, 2345, "registry gone\n");
  GCL_Status st;
  factory.build_cache(st);
  EXPECT_EQ(st.value(), 2345);
  EXPECT_EQ(factory.cache.Extent(), 0u);
  EXPECT_TRUE(factory.rebuild_cache());
  sim_test::clear_faults();
  GCL_Status again;
  factory.build_cache(again);
  EXPECT_TRUE(again.is_ok());
  EXPECT_EQ(factory.cache.Extent(), 40u);
}

// The lookup asks for at most two entries, which is enough to tell one match from several: three
// copies answer just as two do. Only a single match is cached, since a duplicate name does not say
// which entry is meant.
TEST_F(RgyFactory, FindEntryTellsNoneOneAndTwoApart) {
  for (bool ends_with_last : {false, true}) {
    struct {
      int copies;
      int code;
      unsigned cached;
    } cases[] = {{0, RPO_E_NOT_FOUND, 0}, {1, 0, 1}, {2, RPO_E_DUPLICATE, 0}, {3, RPO_E_DUPLICATE, 0}};
    for (const auto& c : cases) {
      sim_test::reset();
      sim_test::set_cursor_ends_with_last(ends_with_last);
      // Three other regions that must not match, so with no copies the answer is not found
      // although the kind is not empty.
      add_regions(3);
      for (int i = 0; i < c.copies; ++i)
        sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields("wanted", "c"));
      CachingRegionFactory factory;
      GCL_Status st;
      st.set(RPO_E_BAD_OBJECT);  // a failure brought in does not survive a find
      RPO_RegistryEntry out;
      factory.find_entry(st, GCL_String("wanted"), out);
      EXPECT_EQ(st.value(), c.code) << c.copies << " " << ends_with_last;
      EXPECT_EQ(factory.cache.Extent(), c.cached);
      EXPECT_EQ(sim_test::calls("rgy_findbystring_entry"), 1);
      EXPECT_EQ(sim_test::last_args("rgy_findbystring_entry"),
                (std::vector<std::string>{"4", "(null)", "10", "wanted", "2"}));
      if (c.copies == 1) {
        EXPECT_EQ(std::string(static_cast<RPO_RegionRep*>(out.body())->comment().c_str()), "c");
      }
      EXPECT_EQ(sim_test::live("rgy.entries"), 0);
      EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
    }
  }
}

// The registry's own code has to come through, not RPO_E_NOT_FOUND, so that a failed lookup is not
// taken for a missing region.
TEST_F(RgyFactory, FindEntryPassesALookupFailureOn) {
  CachingRegionFactory factory;
  sim_test::fail("rgy_findbystring_entry", 1, 3456);
  GCL_Status st;
  RPO_RegistryEntry out;
  factory.find_entry(st, GCL_String("x"), out);
  EXPECT_EQ(st.value(), 3456);
}

// Adds one region through the factory; secondary makes the comment a key as well. Callers pass the
// same status again after a refusal, and the earlier failure must not affect the next add.
void add_region(CachingRegionFactory& factory, GCL_Status& st, const char* name,
                const char* comment, bool secondary = false) {
  RPO_RegistryEntry entry(new KeyedRegionRep(GCL_String(name), GCL_String(comment), secondary));
  factory.add_registry_entry(st, entry);
}

TEST_F(RgyFactory, AddWritesTheEntryWhenItsKeysAreFree) {
  CachingRegionFactory factory;
  GCL_Status st;
  add_region(factory, st, "east", "the east");
  EXPECT_TRUE(st.is_ok());
  auto regions = sim_test::rgy_entries(RGY_KIND_REGION);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].fields.at(RGY_KEY_NAME).text, "east");
  EXPECT_EQ(regions[0].fields.at(RGY_KEY_COMMENT).text, "the east");
  // The body never had attributes set, so the field must be absent from the written entry.
  EXPECT_EQ(regions[0].fields.count(RGY_KEY_ATTRIBUTES), 0u);
  // A region's key has no secondary key: one uniqueness lookup, max 1.
  EXPECT_EQ(sim_test::calls("rgy_findbystring_entry"), 1);
  EXPECT_EQ(sim_test::last_args("rgy_findbystring_entry"),
            (std::vector<std::string>{"4", "(null)", "10", "east", "1"}));
}

TEST_F(RgyFactory, AddRefusesATakenKeyBeforeWriting) {
  for (bool miss_answers_1002 : {false, true}) {
    sim_test::reset();
    // Switches how a lookup limited to one entry answers when nothing matches. Under both settings
    // the miss has to count as a free key, which the last add of the loop shows.
    sim_test::set_max1_miss_not_found(miss_answers_1002);
    sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields("east", "taken"));
    CachingRegionFactory factory;
    GCL_Status st;
    add_region(factory, st, "east", "other");
    EXPECT_EQ(st.value(), RPO_E_DUPLICATE);
    // The name "west" is free, so this refusal can only come from the second lookup, the one for
    // the comment.
    add_region(factory, st, "west", "taken", true);
    EXPECT_EQ(st.value(), RPO_E_DUPLICATE);
    // Covers both refused adds: the keys are checked before anything is written.
    EXPECT_EQ(sim_test::calls("rgy_add_entry"), 0);
    add_region(factory, st, "west", "free", true);
    EXPECT_TRUE(st.is_ok()) << miss_answers_1002;
    EXPECT_EQ(sim_test::rgy_entries(RGY_KIND_REGION).size(), 2u);
  }
}

// An add makes at most ten attempts. Nine busy answers still succeed on the tenth; with ten or
// twelve the registry's RGY_E_TRY_AGAIN is passed on and nothing is written.
TEST_F(RgyFactory, AddRetriesWhileTheRegistryAsks) {
  struct {
    long busy;
    int code;
    long attempts;
  } cases[] = {{2, 0, 3}, {9, 0, 10}, {10, RGY_E_TRY_AGAIN, 10}, {12, RGY_E_TRY_AGAIN, 10}};
  for (const auto& c : cases) {
    sim_test::reset();
    // The fault starts at the first call and lasts for c.busy calls.
    sim_test::fail("rgy_add_entry", 1, RGY_E_TRY_AGAIN, "", c.busy);
    CachingRegionFactory factory;
    GCL_Status st;
    add_region(factory, st, "east", "");
    EXPECT_EQ(st.value(), c.code) << c.busy;
    EXPECT_EQ(sim_test::calls("rgy_add_entry"), c.attempts);
    // Each attempt starts over with a key lookup and a new entry rather than sending the old one
    // again, so all three counts are equal.
    EXPECT_EQ(sim_test::calls("rgy_create_entry"), c.attempts);
    EXPECT_EQ(sim_test::calls("rgy_findbystring_entry"), c.attempts);
    EXPECT_EQ(sim_test::rgy_entries(RGY_KIND_REGION).size(), c.code ? 0u : 1u);
  }
}

TEST_F(RgyFactory, AddPassesOtherRegistryCodesOn) {
  CachingRegionFactory factory;
  GCL_Status st;
  // Fails while the entry is being filled in, so it must never reach rgy_add_entry.
  sim_test::fail("rgy_setstring_in_entry", 1, RGY_E_FIELD);
  add_region(factory, st, "east", "");
  EXPECT_EQ(st.value(), RGY_E_FIELD);
  EXPECT_EQ(sim_test::calls("rgy_add_entry"), 0);
  sim_test::clear_faults();
  sim_test::fail("rgy_create_entry", 1, 4567);
  add_region(factory, st, "east", "");
  EXPECT_EQ(st.value(), 4567);
  sim_test::clear_faults();
  sim_test::fail("rgy_add_entry", 1, 5678, "refused\n");
  add_region(factory, st, "east", "");
  EXPECT_EQ(st.value(), 5678);
  EXPECT_NE(std::string(st.error_message().c_str()).find("refused"), std::string::npos);
  EXPECT_TRUE(sim_test::rgy_entries(RGY_KIND_REGION).empty());
}

// A second allocate must refuse rather than replace the pointer, because the first record would
// then have no owner left to free it.
TEST_F(RgyFactory, AllocateOnAHeldRecordKeepsIt) {
  GCL_Status st;
  RPO_RgyEntryInfo info(st, RGY_KIND_REGION);
  ASSERT_TRUE(st.is_ok());
  rgy_entry_h_t_struct* held = info;
  info.allocate(st, RGY_KIND_REGION);
  EXPECT_EQ(st.value(), RPO_E_DUPLICATE);
  EXPECT_EQ(static_cast<rgy_entry_h_t_struct*>(info), held);
  EXPECT_EQ(sim_test::live("rgy.entries"), 1);
  info.clear();
  EXPECT_TRUE(info.is_null());
}

// Two regions named r0 make the find collect two entries and fail as a duplicate. The failing free
// and close then add nothing to the status, neither code nor message, and each leaves one internal
// log record, the entry's before the cursor's.
TEST_F(RgyFactory, FailedFreesAndClosesAreLoggedNotReported) {
  add_regions(1);
  sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields("r0"));
  CachingRegionFactory factory;
  sim_test::fail("rgy_delete_entry", 1, 6789, "cannot free\n");
  sim_test::fail("rgy_close_cursor", 1, 7890, "cannot close\n");
  GCL_Status st;
  RPO_RegistryEntry out;
  factory.find_entry(st, GCL_String("r0"), out);
  EXPECT_EQ(st.value(), RPO_E_DUPLICATE);
  EXPECT_EQ(std::string(st.error_message().c_str()), "");
  const auto& log = sim_test::internal_errors();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].table, &_rpo_registry_rpo_msg_table);
  EXPECT_EQ(log[0].position, RPO_REGISTRY_MSG_ENTRY_INFO_DELETE_FAILED);
  EXPECT_EQ(log[0].source, "/src/libobj/rpo/rpo_rgy_entry_info");
  EXPECT_EQ(log[0].text,
            "Failed to delete registry entry info structure.\nStatus value: 6789\n"
            "Error message from registry call:\ncannot free\n");
  EXPECT_EQ(log[1].table, &_rpo_rpo_msg_table);
  EXPECT_EQ(log[1].position, RPO_MSG_VOB_RGY_CURSOR_CLOSE_FAILED);
  EXPECT_NE(log[1].text.find("Status value: 7890"), std::string::npos);
}

// Every registry call these algorithms make, failing once at each of its
// first calls: nothing handed out stays live (the fixture checks).
TEST_F(RgyFactory, FaultsLeaveNothingLive) {
  const char* calls[] = {
      "rgy_get_entry",    "rgy_findbystring_entry", "rgy_getstring_from_entry_const",
      "rgy_create_entry", "rgy_setstring_in_entry", "rgy_add_entry",
      "rgy_delete_entry", "rgy_close_cursor"};
  for (const char* call : calls) {
    // A fault set on a call that is never reached changes nothing; for instance 1111 is not a
    // retry code, so the single add below calls rgy_add_entry at most once.
    for (long nth = 1; nth <= 3; ++nth) {
      sim_test::reset();
      // 34 regions and a second r0 make the listing span two chunks and include a refused cache
      // entry, so those release paths are run too.
      add_regions(34);
      sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields("r0"));
      sim_test::fail(call, nth, 1111);
      CachingRegionFactory factory;
      // One status goes through all three steps and is not checked, since the outcome depends on
      // the fault; each step has to clean up whatever the one before it answered.
      GCL_Status st;
      factory.build_cache(st);
      RPO_RegistryEntry out;
      factory.find_entry(st, GCL_String("r1"), out);
      add_region(factory, st, "new", "");
      // This must hold even when the failing call is the free or the close itself.
      EXPECT_EQ(sim_test::live("rgy.entries"), 0) << call << " " << nth;
      EXPECT_EQ(sim_test::live("rgy.cursors"), 0) << call << " " << nth;
    }
  }
}

}  // namespace
