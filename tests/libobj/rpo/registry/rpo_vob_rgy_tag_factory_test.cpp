// The VOB tag factory of one region: its cache answers until flushed, and a
// modify never loses the entry it replaces.
#include "rpo_vob_rgy_tag_factory.h"

#include <gtest/gtest.h>

#include "cached_registry_support.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_msg_tables.h"
#include "rpo_status_codes.h"

namespace {

using cached_test::field_of;
using cached_test::fresh_uuid;
using cached_test::seed_tag;
using cached_test::world_entry;

using rpo_test::S;

// The factory is bound to region "east" from the start. Tags seeded in "west" serve to show what
// it must not find, and its cache is new in each test.
class TagFactory : public RpoTest {
 protected:
  RPO_VobRgyTagFactory factory{S("east")};
  GCL_Status st;

  // The result is read from st. A true ask allows one lookup in the registry when the cache lacks
  // the name.
  RPO_VobRegistryTag find(const char* name, bool ask = false) {
    RPO_VobRegistryTag tag;
    factory.find(st, S(name), tag, ask);
    return tag;
  }
  // Reads the simulated registry directly and covers every region, so a tag that landed in the
  // wrong one would still be counted.
  std::vector<sim_test::RgyEntry> tags() { return sim_test::rgy_entries(RGY_KIND_VOB_TAG); }
};

TEST_F(TagFactory, FindReadsTheRegionOnceThenAsksTheRegistryOnlyWhenTold) {
  seed_tag("/vobs/a", "east");
  seed_tag("/vobs/w", "west");
  RPO_VobRegistryTag a = find("/vobs/a");
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_STREQ(a.region_name().c_str(), "east");
  // One listing: a call with the entries, one that finds no more.
  EXPECT_EQ(sim_test::calls("rgy_get_entry"), 2);
  EXPECT_EQ(sim_test::last_args("rgy_get_entry")[1], "east");

  // A miss in a filled cache does not start another listing, so the call count is still 2 at the
  // end of the test.
  find("/vobs/w");
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND) << "another region's tag";

  seed_tag("/vobs/late", "east");  // behind the library's back
  find("/vobs/late");
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  RPO_VobRegistryTag late = find("/vobs/late", true);
  EXPECT_TRUE(st.is_ok());
  EXPECT_STREQ(late.name().c_str(), "/vobs/late");
  EXPECT_EQ(sim_test::calls("rgy_findbystring_entry"), 1);
  // The lookup that asked has put the tag into the cache, so the same plain find that failed above
  // succeeds without a new listing.
  find("/vobs/late");
  EXPECT_TRUE(st.is_ok()) << "cached by the lookup";
  EXPECT_EQ(sim_test::calls("rgy_get_entry"), 2);
}

TEST_F(TagFactory, ACachedTagIsAnsweredUntilTheFlush) {
  uint64_t id = seed_tag("/vobs/a", "east");
  RPO_VobRegistryTag before = find("/vobs/a");
  sim_test::set_rgy_field(id, RGY_KEY_COMMENT, sim_test::rgy_text("changed"));
  EXPECT_STREQ(find("/vobs/a").comment().c_str(), "");
  // The flush marks the cache for rebuilding and the next find does the reading, so the flag is
  // still set here.
  factory.flush_cache();
  EXPECT_TRUE(factory.rebuild_cache());
  EXPECT_STREQ(find("/vobs/a").comment().c_str(), "changed");
  // Refilling makes new bodies, so a handle from before the flush keeps its old values. This
  // differs from a modify, which changes the cached body itself.
  EXPECT_STREQ(before.comment().c_str(), "") << "a kept handle is another body";

  sim_test::remove_rgy_entry(id);
  find("/vobs/a");
  EXPECT_TRUE(st.is_ok()) << "still cached";
  factory.flush_cache();
  find("/vobs/a", false);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
}

TEST_F(TagFactory, ListStartsEmptyAndAFailedFillLeavesItSo) {
  seed_tag("/vobs/a", "east");
  seed_tag("/vobs/b", "east");
  RPO_VobRegistryTagList list(32);
  // The element put in beforehand must be gone after the call: the length is 2, not 3.
  list.Append(RPO_VobRegistryTag());
  factory.list(st, list);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(list.Length(), 2u);

  factory.flush_cache();
  sim_test::fail("rgy_get_entry", 1, 1099, "listing broke");
  factory.list(st, list);
  EXPECT_EQ(st.value(), 1099);
  EXPECT_EQ(list.Length(), 0u);
  // The failed listing leaves the rebuild flag set. If it were cleared, the next list would take
  // the empty cache for an empty region; as it is, that call reads again and finds both tags.
  EXPECT_TRUE(factory.rebuild_cache());
  factory.list(st, list);
  EXPECT_EQ(list.Length(), 2u);
}

TEST_F(TagFactory, CreateLandsInTheFactorysRegionCommitsAndCaches) {
  RPO_VobRgyTagUpdate update;
  tbs_uuid_s replica = fresh_uuid();
  update.set_name(S("/vobs/new"));
  update.set_object(RPO_Uuid(replica));
  // The region asked for is overruled: the entry is stored under "east", and the update itself is
  // corrected to say so.
  update.set_region_name(S("west"));
  update.set_gpath(S(""));
  factory.create(st, update);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // A successful create commits the update, so its fields count as original values and are no
  // longer marked as modified.
  EXPECT_FALSE(update.region_name_modified());
  EXPECT_STREQ(update.original_region_name().c_str(), "east");

  auto all = tags();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(field_of(all[0], RGY_KEY_REGION), "east");
  EXPECT_EQ(field_of(all[0], RGY_KEY_NAME), "/vobs/new");
  EXPECT_EQ(field_of(all[0], RGY_KEY_REPLICA_UUID), RPO_Uuid(replica).str().c_str());
  // The empty path set above is stored as a marker text and not as an empty field. The mount
  // access was not set at all and comes out as "private".
  EXPECT_EQ(field_of(all[0], RGY_KEY_GLOBAL_PATH), "<no-gpath>");
  EXPECT_EQ(field_of(all[0], RGY_KEY_MOUNT_ACCESS), "private");

  RPO_VobRegistryTag cached = find("/vobs/new");
  EXPECT_TRUE(st.is_ok());
  // Both calls belong to the listing made by this find. The create alone did not count as filling
  // the cache, or other tags of the region would be missed.
  EXPECT_EQ(sim_test::calls("rgy_get_entry"), 2) << "the first use still fills the cache";
}

TEST_F(TagFactory, CreateRefusesATakenNameOrObjectAndKeepsAnOlderCachedTag) {
  tbs_uuid_s used = fresh_uuid();
  seed_tag("/vobs/a", "east", "private", used);
  RPO_VobRegistryTag old = find("/vobs/a");

  RPO_VobRgyTagUpdate same_name;
  same_name.set_name(S("/vobs/a"));
  same_name.set_object(RPO_Uuid(fresh_uuid()));
  factory.create(st, same_name);
  EXPECT_EQ(st.value(), RPO_E_DUPLICATE);

  // The name is free this time, but the object already has a tag in this region. Either clash is
  // enough, and both are found before an entry is added.
  RPO_VobRgyTagUpdate same_object;
  same_object.set_name(S("/vobs/b"));
  same_object.set_object(RPO_Uuid(used));
  factory.create(st, same_object);
  EXPECT_EQ(st.value(), RPO_E_DUPLICATE);
  EXPECT_EQ(sim_test::calls("rgy_add_entry"), 0);
  EXPECT_TRUE(same_object.name_modified()) << "a failed create commits nothing";

  // Created behind the cache: the cache keeps the tag it had.
  sim_test::remove_rgy_entry(sim_test::rgy_entries(RGY_KIND_VOB_TAG)[0].id);
  // The duplicate check goes to the registry and not to the cache, so this create succeeds
  // although the cache still holds the name. The cached body is kept, not replaced by the new tag.
  RPO_VobRgyTagUpdate again;
  again.set_name(S("/vobs/a"));
  again.set_comment(S("new one"));
  factory.create(st, again);
  ASSERT_TRUE(st.is_ok());
  EXPECT_TRUE(find("/vobs/a").body() == old.body());
}

TEST_F(TagFactory, ModifyUpdatesTheCachedBodyInPlace) {
  seed_tag("/vobs/a", "east");
  RPO_VobRegistryTag cached = find("/vobs/a");
  // This second handle on the cached body shows whether the modify writes into that body or swaps
  // it for another one.
  RPO_VobRegistryTag copy = cached;
  RPO_VobRgyTagUpdate update(cached);
  update.set_comment(S("now"));
  update.set_name(S("/vobs/a"));  // the same name is no rename
  factory.modify(st, update);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_STREQ(copy.comment().c_str(), "now");
  EXPECT_FALSE(update.comment_modified());
  auto all = tags();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(field_of(all[0], RGY_KEY_COMMENT), "now");
}

TEST_F(TagFactory, ARenameIsRefusedWithTheTagMessage) {
  seed_tag("/vobs/a", "east");
  RPO_VobRgyTagUpdate update(find("/vobs/a"));
  update.set_name(S("/vobs/b"));
  factory.modify(st, update);
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_STREQ(st.error_message().c_str(),
               "Can't modify the name of a tag.\nTag name: /vobs/a\nAttempted change: /vobs/b\n");
  // This must stop the test on failure, because back() on an empty list is undefined.
  ASSERT_FALSE(sim_test::printed().empty());
  EXPECT_EQ(sim_test::printed().back().table, &_rpo_registry_rpo_msg_table);
  EXPECT_EQ(sim_test::printed().back().position, 4);
  // The rename is turned down before the old entry is removed, so there is nothing to restore.
  EXPECT_EQ(sim_test::calls("rgy_remove_by_string"), 0);
}

TEST_F(TagFactory, ModifyOfAnAbsentTagEndsWithTheRemovesCode) {
  RPO_VobRgyTagUpdate update;
  update.set_name(S("/vobs/none"));
  // This takes the name over as the original one. Without it the update would not stand for an
  // existing tag whose comment alone is changed.
  update.update();
  update.set_comment(S("x"));
  factory.modify(st, update);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_TRUE(tags().empty());
  // A modify removes first and adds second. When the removal finds nothing, the add must not run,
  // or the modify would create a tag.
  EXPECT_EQ(sim_test::calls("rgy_add_entry"), 0);
  EXPECT_TRUE(update.comment_modified());
}

TEST_F(TagFactory, AFailedAddPutsTheOriginalBack) {
  tbs_uuid_s other = fresh_uuid();
  seed_tag("/vobs/other", "east", "private", other);
  seed_tag("/vobs/a", "east");
  RPO_VobRegistryTag cached = find("/vobs/a");
  RPO_Uuid original = cached.uuid();

  // Two ways for the second half of a modify to fail once the old entry is out. The first clashes
  // with another tag's replica uuid; the second has the registry refuse a single add, so the
  // restoring add succeeds.
  struct {
    const char* how;
    std::function<void(RPO_VobRgyTagUpdate&)> provoke;
    int code;
  } cases[] = {
      {"replica uuid of another tag",
       [&](RPO_VobRgyTagUpdate& u) { u.set_object(RPO_Uuid(other)); }, RPO_E_DUPLICATE},
      {"the registry refuses the add",
       [](RPO_VobRgyTagUpdate&) { sim_test::fail("rgy_add_entry", 1, 1099, "add refused"); }, 1099},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Each round starts from the cached tag again, so the changes of the failed round before are
    // not carried along.
    RPO_VobRgyTagUpdate update(cached);
    update.set_comment(S("lost?"));
    c.provoke(update);
    factory.modify(st, update);
    EXPECT_EQ(st.value(), c.code);
    EXPECT_TRUE(update.comment_modified()) << "not committed";
    auto all = tags();
    const sim_test::RgyEntry* back = world_entry(all, RGY_KEY_NAME, "/vobs/a");
    // The pointer is used right below, so a missing entry has to end the test here.
    ASSERT_NE(back, nullptr) << "the original entry must be back";
    EXPECT_EQ(field_of(*back, RGY_KEY_COMMENT), "");
    EXPECT_EQ(field_of(*back, RGY_KEY_REPLICA_UUID), original.str().c_str());
    EXPECT_EQ(field_of(*back, RGY_KEY_REGION), "east");
    EXPECT_STREQ(cached.comment().c_str(), "") << "the cached tag is untouched";
    // Faults are cleared at the end of each round, so none is left over for a later one.
    sim_test::clear_faults();
  }
}

TEST_F(TagFactory, AFailedRestoreIsNamedInTheStatus) {
  seed_tag("/vobs/a", "east");
  RPO_VobRgyTagUpdate update(find("/vobs/a"));
  update.set_comment(S("x"));
  // Two adds in a row fail: the one for the new entry and the one meant to bring the old entry
  // back.
  sim_test::fail("rgy_add_entry", 1, 1099, "add refused", 2);
  factory.modify(st, update);
  EXPECT_EQ(st.value(), 1099);
  std::string text = st.error_message().c_str();
  EXPECT_NE(text.find("add refused"), std::string::npos);
  // The tag is now gone from the registry, so the message has to name it and also keep the first
  // error's text; the caller has no other notice of the loss.
  EXPECT_NE(text.find("VOB tag \"/vobs/a\" could not be put back"), std::string::npos) << text;
  EXPECT_TRUE(tags().empty());
}

TEST_F(TagFactory, RemoveOfAnUncachedTagAndOfAnAbsentOne) {
  seed_tag("/vobs/a", "east");
  // An update with just a name is enough to remove by. No find came before, so the removal does
  // not depend on a cached tag.
  RPO_VobRgyTagUpdate named;
  named.set_name(S("/vobs/a"));
  factory.remove(st, named);
  EXPECT_TRUE(st.is_ok());
  EXPECT_TRUE(tags().empty());
  factory.remove(st, named);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
}

TEST_F(TagFactory, ACopyRereadsTheRegistryAnAssignedFactoryKeepsTheFlag) {
  seed_tag("/vobs/a", "east");
  find("/vobs/a");
  RPO_VobRgyTagFactory copy(factory);
  // The copy takes the cached tag along but is marked for rebuilding, so it reads the registry
  // before it answers.
  EXPECT_TRUE(copy.rebuild_cache());
  EXPECT_EQ(copy.cache().Extent(), 1u);
  RPO_VobRgyTagFactory assigned{S("west")};
  // Assignment replaces the region as well as the cache and takes the flag over as it is, so this
  // factory answers for "east" at once.
  assigned = factory;
  EXPECT_FALSE(assigned.rebuild_cache());
  EXPECT_STREQ(assigned.region_name(), "east");
  RPO_VobRegistryTag tag;
  assigned.find(st, S("/vobs/a"), tag, false);
  EXPECT_TRUE(st.is_ok());
  // The count is still 2, from the first find of the test: the assigned factory answered from the
  // cache it was given. The copy's find then makes its own listing and brings the count to 4.
  EXPECT_EQ(sim_test::calls("rgy_get_entry"), 2);
  copy.find(st, S("/vobs/a"), tag, false);
  EXPECT_EQ(sim_test::calls("rgy_get_entry"), 4);
}

}  // namespace
