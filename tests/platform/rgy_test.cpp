// The registry, mount and broker stand-ins: a cursor that ends one call
// early or late, or an entry freed twice without notice, would make every
// listing test of the object library prove nothing.
#include "rgy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brkd.h"
#include "mntrpc.h"
#include "rgy_test_uuid.h"
#include "sim_test.h"
#include "sim_test_registry.h"
#include "sysutl.h"
#include "vob.h"

namespace {

// Exercises the registry's cursors, lookups and entry handles, then the mount table, the broker's
// host records and the local host name. Tests fill the world through sim_test and read it back
// through the calls the product code uses. Entries, cursors, records and options handed out are
// counted as live until given back, and TearDown expects all four counts at zero before it resets
// the world, so each test must release what it took, even on its error paths.
class RgyStandIn : public ::testing::Test {
 protected:
  void SetUp() override { sim_test::reset(); }
  void TearDown() override {
    EXPECT_EQ(sim_test::live("rgy.entries"), 0);
    EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
    EXPECT_EQ(sim_test::live("brkd.records"), 0);
    EXPECT_EQ(sim_test::live("brkd.options"), 0);
    sim_test::reset();
  }
};

// Copies the name into a string of its own, so callers can delete the entry right afterwards. A
// null text becomes an empty name.
std::string name_of(rgy_entry_h_t_struct* e) {
  const char* text = nullptr;
  EXPECT_EQ(rgy_getstring_from_entry_const(e, RGY_KEY_NAME, &text), 0);
  return text ? text : "";
}

// Lists every region two at a time; answers the names seen and, per call,
// the count and whether the cursor was left open.
std::vector<std::string> list_regions(std::string* trace) {
  std::vector<std::string> names;
  // A null cursor starts a new listing. The call sets it while more may follow and nulls it at the
  // end, which is what stops the loop.
  rgy_cursor_h_t_struct* cursor = nullptr;
  do {
    rgy_entry_h_t_struct* entries[2] = {nullptr, nullptr};
    int count = -1;
    EXPECT_EQ(rgy_get_entry(RGY_KIND_REGION, 0, nullptr, &cursor, 2, entries, &count), 0);
    *trace += std::to_string(count) + (cursor ? "o" : "c") + " ";
    for (int i = 0; i < count; ++i) {
      names.push_back(name_of(entries[i]));
      // Each entry handed out belongs to the caller and is deleted here, or the live count in
      // TearDown would not reach zero. The delete also nulls the slot.
      EXPECT_EQ(rgy_delete_entry(&entries[i]), 0);
      EXPECT_EQ(entries[i], nullptr);
    }
  } while (cursor);
  return names;
}

TEST_F(RgyStandIn, CursorEndsByTheConfiguredRule) {
  struct {
    int entries;
    bool ends_with_last;
    // One "count plus o or c" per call. Three entries read in pairs give "2o 1o 0c" when the end
    // shows only on an empty call, and "2o 1c" when the call that hands out the last entry also
    // closes the cursor. With no entries both rules give "0c".
    const char* trace;
  } cases[] = {
      {0, false, "0c "}, {1, false, "1o 0c "}, {2, false, "2o 0c "}, {3, false, "2o 1o 0c "},
      {0, true, "0c "},  {1, true, "1c "},     {2, true, "2c "},     {3, true, "2o 1c "},
  };
  for (const auto& c : cases) {
    // Clears the entries of the case before; without it the empty case after the one with three
    // entries would still list r0 to r2.
    sim_test::reset();
    sim_test::set_cursor_ends_with_last(c.ends_with_last);
    std::vector<std::string> want;
    for (int i = 0; i < c.entries; ++i) {
      want.push_back("r" + std::to_string(i));
      sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields(want.back()));
    }
    std::string trace;
    EXPECT_EQ(list_regions(&trace), want) << c.entries << " " << c.ends_with_last;
    EXPECT_EQ(trace, c.trace) << c.entries << " " << c.ends_with_last;
    EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
  }
}

// An open cursor goes on right after the last entry it handed out: entries
// removed or added behind its back change only what is still ahead of it,
// and entries of other kinds in between are passed over.
TEST_F(RgyStandIn, AnOpenCursorGoesOnWhereItStopped) {
  // Keeps the ids, since the removals below go by id and not by name.
  std::vector<uint64_t> regions;
  for (int i = 0; i < 5; ++i) {
    regions.push_back(
        sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields("r" + std::to_string(i))));
    // Puts an entry of another kind after each region, so a cursor that counted positions over all
    // kinds would go wrong.
    sim_test::add_rgy_entry(RGY_KIND_VOB_TAG,
                            sim_test::vob_tag_fields("/vobs/t" + std::to_string(i), "east",
                                                     fresh_uuid()));
  }
  rgy_cursor_h_t_struct* cursor = nullptr;
  auto next = [&cursor] {
    rgy_entry_h_t_struct* entries[2] = {nullptr, nullptr};
    int count = -1;
    EXPECT_EQ(rgy_get_entry(RGY_KIND_REGION, 0, nullptr, &cursor, 2, entries, &count), 0);
    std::string names;
    for (int i = 0; i < count; ++i) {
      names += name_of(entries[i]) + " ";
      EXPECT_EQ(rgy_delete_entry(&entries[i]), 0);
    }
    return names + (cursor ? "o" : "c");
  };
  // The first call takes r0 and r1. Then r1 and r3 go and r5 joins at the end, which leaves r2, r4
  // and r5 ahead.
  EXPECT_EQ(next(), "r0 r1 o");
  ASSERT_TRUE(sim_test::remove_rgy_entry(regions[1]));  // the last one handed out
  ASSERT_TRUE(sim_test::remove_rgy_entry(regions[3]));  // one still ahead
  sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields("r5"));
  EXPECT_EQ(next(), "r2 r4 o");
  // Only one entry is left for a call with room for two, yet the cursor stays open; the end shows
  // on the next, empty call.
  EXPECT_EQ(next(), "r5 o");
  EXPECT_EQ(next(), "c");
}

// Lookups by uuid go through an index of the world's entries; every change
// made behind the registry's back reaches it.
TEST_F(RgyStandIn, UuidLookupsFollowEveryChange) {
  const tbs_uuid_s a = fresh_uuid(), b = fresh_uuid();
  // Answers the names of the tags whose replica uuid is u, in the order they were added. It asks
  // once with room for two, which is enough because no step here leaves more than two matches.
  auto found = [](const tbs_uuid_s& u) {
    rgy_cursor_h_t_struct* cursor = nullptr;
    rgy_entry_h_t_struct* entries[2] = {nullptr, nullptr};
    int count = -1;
    EXPECT_EQ(rgy_findbyuuid_entry(RGY_KIND_VOB_TAG, 0, nullptr, RGY_KEY_REPLICA_UUID, &u, &cursor,
                                   2, entries, &count),
              0);
    std::string names;
    for (int i = 0; i < count; ++i) {
      names += name_of(entries[i]) + " ";
      EXPECT_EQ(rgy_delete_entry(&entries[i]), 0);
    }
    // One call may leave the cursor open even when all matches were read, so it is closed here; a
    // cursor already ended is null and needs no close.
    if (cursor) {
      EXPECT_EQ(rgy_close_cursor(&cursor), 0);
    }
    return names;
  };
  const uint64_t first = sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, sim_test::vob_tag_fields("/vobs/a", "east", a));
  EXPECT_EQ(found(a), "/vobs/a ");
  sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, sim_test::vob_tag_fields("/vobs/a2", "west", a));
  EXPECT_EQ(found(a), "/vobs/a /vobs/a2 ");
  // A changed field must move the entry: it has to vanish under a and appear under b. An index
  // that only added would still find it under a.
  ASSERT_TRUE(sim_test::set_rgy_field(first, RGY_KEY_REPLICA_UUID, sim_test::rgy_uuid(b)));
  EXPECT_EQ(found(a), "/vobs/a2 ");
  EXPECT_EQ(found(b), "/vobs/a ");
  // The entry itself stays, but without the field no uuid may lead to it.
  ASSERT_TRUE(sim_test::remove_rgy_field(first, RGY_KEY_REPLICA_UUID));
  EXPECT_EQ(found(b), "");
  ASSERT_TRUE(sim_test::remove_rgy_entry(first));
  // Removal through the registry's own call has to reach the index as well, not just the changes
  // made through sim_test.
  EXPECT_EQ(rgy_remove_by_string(RGY_KIND_VOB_TAG, 0, "west", RGY_KEY_NAME, "/vobs/a2"), 0);
  EXPECT_EQ(found(a), "");
}

TEST_F(RgyStandIn, LookupsMatchKindRegionAndKey) {
  tbs_uuid_s a = fresh_uuid(), b = fresh_uuid();
  sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, sim_test::vob_tag_fields("/vobs/a", "east", a));
  // Two tags share a name and differ in region; the next one shares uuid b with this one. Each
  // filter can thus be seen to narrow a result.
  sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, sim_test::vob_tag_fields("/vobs/a", "west", b));
  sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, sim_test::vob_tag_fields("/vobs/b", "", b));
  char text[TBS_UUID_STR_MAX];
  tbs_uuid_to_str(&b, text);
  // A null region matches all regions, but an empty one matches only entries whose region is
  // empty: "/vobs/a" under "" finds nothing. Names are compared with case, and a uuid field can be
  // looked up by its text.
  struct {
    const char* region;
    rgy_key_t key;
    const char* value;
    int count;
  } cases[] = {
      {nullptr, RGY_KEY_NAME, "/vobs/a", 2},   {"east", RGY_KEY_NAME, "/vobs/a", 1},
      {"", RGY_KEY_NAME, "/vobs/b", 1},        {"", RGY_KEY_NAME, "/vobs/a", 0},
      {nullptr, RGY_KEY_NAME, "/VOBS/A", 0},   {nullptr, RGY_KEY_REPLICA_UUID, text, 2},
      {"west", RGY_KEY_REPLICA_UUID, text, 1},
  };
  for (const auto& c : cases) {
    rgy_cursor_h_t_struct* cursor = nullptr;
    rgy_entry_h_t_struct* entries[4] = {};
    int count = -1;
    EXPECT_EQ(rgy_findbystring_entry(RGY_KIND_VOB_TAG, 0, c.region, c.key, c.value, &cursor, 4,
                                     entries, &count),
              0);
    EXPECT_EQ(count, c.count) << (c.region ? c.region : "(all)") << " " << c.value;
    for (int i = 0; i < count; ++i) rgy_delete_entry(&entries[i]);
    if (cursor) {
      EXPECT_EQ(rgy_close_cursor(&cursor), 0);
    }
  }
  rgy_cursor_h_t_struct* cursor = nullptr;
  rgy_entry_h_t_struct* entries[4] = {};
  int count = -1;
  EXPECT_EQ(rgy_findbyuuid_entry(RGY_KIND_VOB_TAG, 0, nullptr, RGY_KEY_REPLICA_UUID, &a, &cursor, 4,
                                 entries, &count),
            0);
  ASSERT_EQ(count, 1);
  tbs_uuid_s read;
  EXPECT_EQ(rgy_getuuid_from_entry_fast(entries[0], RGY_KEY_REPLICA_UUID, &read), 0);
  EXPECT_EQ(std::memcmp(&read, &a, sizeof a), 0);
  // The name field exists but holds no uuid, so it is answered as not found rather than converted.
  EXPECT_EQ(rgy_getuuid_from_entry_fast(entries[0], RGY_KEY_NAME, &read), RGY_NOT_FOUND);
  EXPECT_EQ(rgy_delete_entry(&entries[0]), 0);
  EXPECT_EQ(rgy_close_cursor(&cursor), 0);
}

TEST_F(RgyStandIn, AMaxOneMissAnswersNotFoundOnlyWhenSwitchedOn) {
  // Both settings must give count 0 and a null cursor; only the returned code differs. Code that
  // lists with room for one has to cope with either answer.
  for (bool on : {false, true}) {
    sim_test::set_max1_miss_not_found(on);
    rgy_cursor_h_t_struct* cursor = nullptr;
    rgy_entry_h_t_struct* entry = nullptr;
    int count = -1;
    EXPECT_EQ(rgy_findbystring_entry(RGY_KIND_REGION, 0, nullptr, RGY_KEY_NAME, "none", &cursor, 1,
                                     &entry, &count),
              on ? RGY_NOT_FOUND : 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cursor, nullptr);
  }
}

TEST_F(RgyStandIn, ACallWithNoRoomLeavesTheListingAsItIs) {
  sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields("a"));
  sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields("b"));
  rgy_cursor_h_t_struct* cursor = nullptr;
  rgy_entry_h_t_struct* e = nullptr;
  int count = -1;
  ASSERT_EQ(rgy_get_entry(RGY_KIND_REGION, 0, nullptr, &cursor, 1, &e, &count), 0);
  rgy_delete_entry(&e);
  // Room for 0 entries comes with a null array. The call must succeed without moving or closing
  // the cursor, so the next one still yields "b".
  EXPECT_EQ(rgy_get_entry(RGY_KIND_REGION, 0, nullptr, &cursor, 0, nullptr, &count), 0);
  EXPECT_EQ(count, 0);
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(rgy_get_entry(RGY_KIND_REGION, 0, nullptr, &cursor, 1, &e, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(name_of(e), "b");
  rgy_delete_entry(&e);
  EXPECT_EQ(rgy_close_cursor(&cursor), 0);
}

TEST_F(RgyStandIn, WrittenEntriesReachTheRegistryAsCopies) {
  rgy_entry_h_t_struct* e = nullptr;
  ASSERT_EQ(rgy_create_entry(RGY_KIND_REGION, 0, &e), 0);
  EXPECT_EQ(rgy_setstring_in_entry(e, RGY_KEY_NAME, "r"), 0);
  // An empty string is a value and is stored, while a null text is refused and leaves the earlier
  // "r" in place.
  EXPECT_EQ(rgy_setstring_in_entry(e, RGY_KEY_COMMENT, ""), 0);
  EXPECT_EQ(rgy_setstring_in_entry(e, RGY_KEY_NAME, nullptr), RGY_E_FIELD);
  EXPECT_EQ(rgy_add_entry(RGY_KIND_REGION, e), 0);
  // The handle is still the caller's after the add. Changing it must not touch the stored entry,
  // which is checked to read "r" below, and it still has to be deleted.
  EXPECT_EQ(rgy_setstring_in_entry(e, RGY_KEY_NAME, "changed later"), 0);
  EXPECT_EQ(rgy_delete_entry(&e), 0);
  auto regions = sim_test::rgy_entries(RGY_KIND_REGION);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].fields.at(RGY_KEY_NAME).text, "r");
  EXPECT_EQ(regions[0].fields.at(RGY_KEY_COMMENT).text, "");
}

TEST_F(RgyStandIn, StaleHandlesAreRefusedAndFlagged) {
  rgy_entry_h_t_struct* e = nullptr;
  ASSERT_EQ(rgy_create_entry(RGY_KIND_REGION, 0, &e), 0);
  // The delete nulls the pointer it is given, so a second pointer is needed to present the stale
  // handle again.
  rgy_entry_h_t_struct* copy = e;
  EXPECT_EQ(rgy_delete_entry(&e), 0);
  EXPECT_EQ(rgy_delete_entry(&copy), RGY_E_BAD_HANDLE);
  const char* text = nullptr;
  EXPECT_EQ(rgy_getstring_from_entry_const(copy, RGY_KEY_NAME, &text), RGY_E_BAD_HANDLE);
  // The address of a deleted entry, passed as a cursor, must be refused as a bad handle too.
  rgy_cursor_h_t_struct* bogus = reinterpret_cast<rgy_cursor_h_t_struct*>(copy);
  EXPECT_EQ(rgy_close_cursor(&bogus), RGY_E_BAD_HANDLE);
  // One for each stale use: the second delete, the read and the close.
  EXPECT_EQ(sim_test::misuses().size(), 3u);
}

TEST_F(RgyStandIn, PlannedFailuresOfFreeAndCloseStillRelease) {
  sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields("r"));
  rgy_cursor_h_t_struct* cursor = nullptr;
  rgy_entry_h_t_struct* e = nullptr;
  int count = 0;
  ASSERT_EQ(rgy_get_entry(RGY_KIND_REGION, 0, nullptr, &cursor, 1, &e, &count), 0);
  ASSERT_EQ(count, 1);
  // A planned failure changes the returned code, not the effect: the entry and the cursor are
  // released all the same, and neither call counts as a misuse. Callers can therefore report the
  // error without trying again.
  sim_test::fail("rgy_delete_entry", 1, 1234, "delete failed\n");
  sim_test::fail("rgy_close_cursor", 1, 4321);
  EXPECT_EQ(rgy_delete_entry(&e), 1234);
  EXPECT_EQ(rgy_close_cursor(&cursor), 4321);
  EXPECT_EQ(sim_test::live("rgy.entries"), 0);
  EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
  EXPECT_TRUE(sim_test::misuses().empty());
}

TEST_F(RgyStandIn, DefaultRegionIsTheWorldsSetting) {
  const char* region = nullptr;
  EXPECT_EQ(rgy_get_default_region(&region), RGY_E_NO_REGION);
  sim_test::set_default_region("east");
  ASSERT_EQ(rgy_get_default_region(&region), 0);
  EXPECT_STREQ(region, "east");
}

TEST_F(RgyStandIn, MountTableFollowsMountAndUnmount) {
  // Mounting looks the tag up in the default region, so "/vobs/there", registered only in "west",
  // is answered as no tag.
  sim_test::set_default_region("east");
  tbs_uuid_s u = fresh_uuid();
  sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, sim_test::vob_tag_fields("/vobs/here", "east", u));
  sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, sim_test::vob_tag_fields("/vobs/there", "west", u));
  EXPECT_EQ(mntrpc_mount_tag("/vobs/there", "", ""), MNTRPC_E_NO_TAG);
  EXPECT_EQ(mntrpc_mount_tag("/vobs/here", "", ""), 0);
  // Mounting twice succeeds but does not nest: one unmount clears it, and the second unmount
  // reports that nothing is mounted.
  EXPECT_EQ(mntrpc_mount_tag("/vobs/here", "", ""), 0);
  EXPECT_NE(vob_utl_is_mounted_vob_pname("/vobs/here"), 0);
  EXPECT_EQ(vob_utl_is_mounted_vob_pname("/vobs/there"), 0);
  EXPECT_EQ(mntrpc_umount_tag("/vobs/here", ""), 0);
  EXPECT_EQ(mntrpc_umount_tag("/vobs/here", ""), MNTRPC_E_NOT_MOUNTED);
  EXPECT_EQ(vob_utl_is_mounted_vob_pname("/vobs/here"), 0);
}

TEST_F(RgyStandIn, BrokerHandsOutTrackedCopies) {
  // The list does not contain "h1"; the record's host field must come from the name the host was
  // set under.
  sim_test::set_host("h1", {std::nullopt, "prod", "1.0", "Linux", "6", "x86_64", "rhost", "east",
                            std::nullopt, "fast,no_servers"});
  clnt_hostinfo_s record;
  EXPECT_EQ(brkd_hostinfo("nobody", &record), BRKD_E_UNKNOWN_HOST);
  ASSERT_EQ(brkd_hostinfo("h1", &record), 0);
  EXPECT_STREQ(record.field[CLNT_HOSTINFO_HOST], "h1");
  EXPECT_STREQ(record.field[CLNT_HOSTINFO_REGION], "east");
  EXPECT_EQ(record.field[CLNT_HOSTINFO_UNUSED], nullptr);
  brkd_hostinfo_opts_s options;
  ASSERT_EQ(brkd_hostinfo_parse_opts(&record, &options), 0);
  EXPECT_NE(options.no_servers, 0);
  EXPECT_EQ(sim_test::live("brkd.options"), 1);
  EXPECT_EQ(brkd_hostinfo_free_opts(&options), 0);
  // The record is passed by value, so the caller's pointers are not cleared and the same record
  // can be offered again. The second free must be refused and noted as a misuse.
  EXPECT_EQ(brkd_hostinfo_free(record), 0);
  EXPECT_EQ(brkd_hostinfo_free(record), BRKD_E_BAD_RECORD);
  EXPECT_EQ(sim_test::misuses().size(), 1u);
}

TEST_F(RgyStandIn, NoServersIsAWholeWord) {
  // A space ends a word here, as the comma does in the broker test above, so "a no_servers"
  // counts, but a letter joined to either end does not.
  for (const char* other : {"no_servers", "a no_servers", "no_serversx", "xno_servers", ""}) {
    sim_test::set_host("h", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, other});
    clnt_hostinfo_s record;
    ASSERT_EQ(brkd_hostinfo("h", &record), 0);
    brkd_hostinfo_opts_s options;
    ASSERT_EQ(brkd_hostinfo_parse_opts(&record, &options), 0);
    bool want = std::string(other) == "no_servers" || std::string(other) == "a no_servers";
    EXPECT_EQ(options.no_servers != 0, want) << other;
    brkd_hostinfo_free_opts(&options);
    brkd_hostinfo_free(record);
  }
}

TEST_F(RgyStandIn, LocalHostNameIsSettableUntilReset) {
  sim_test::set_local_host("UnknownHost");
  EXPECT_STREQ(sysutl_myhostname(), "UnknownHost");
  sim_test::set_local_host("client1");
  EXPECT_STREQ(sysutl_myhostname(), "client1");
  sim_test::reset();
  // The name after a reset is not fixed by this test; it only must no longer be the one set
  // before.
  EXPECT_STRNE(sysutl_myhostname(), "client1");
}

}  // namespace
