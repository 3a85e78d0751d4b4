// VOB tags read straight from the registry: every field of the main road,
// each failure ending in a null body with the right code and message, and
// every entry and cursor received given back on every path.
#include "rpo_vob_tag.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rgy.h"
#include "rpo_status_codes.h"
#include "rpo_uuid.h"
#include "vob_view_test_support.h"

namespace {

using namespace vob_view_test;

class VobTag : public RpoWorldTest {};

// The tag entry supplies the name, region, host, global path and mount settings, while the local
// path and the family id come from the VOB object entry that shares the tag's replica id. The test
// therefore seeds both kinds of entry.
TEST_F(VobTag, FoundByNameWithEveryField) {
  tbs_uuid_s replica = RPO_Uuid(RPO_Uuid::ID_NEW).value();
  tbs_uuid_s family = RPO_Uuid(RPO_Uuid::ID_NEW).value();
  sim_test::RgyFields tag = sim_test::vob_tag_fields("/vobs/src", kRegion, replica, "server",
                                                     "<no-gpath>", "public", "ro,soft");
  // With the comment field gone, the title must still read successfully and come back as an empty
  // string, which the last row of the table below expects.
  tag.erase(RGY_KEY_COMMENT);
  sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, tag);
  sim_test::add_rgy_entry(RGY_KIND_VOB_OBJECT,
                          sim_test::vob_object_fields(replica, family, "server", "/store/src.vbs"));

  GCL_Status st;
  RPO_VobTag t(st, GCL_String("/vobs/src"));
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_FALSE(t.body()->is_null());
  GCL_Status get;
  GCL_String out;
  // Pairs a pointer to an accessor with the text it must return, so one loop can check string
  // fields that share a signature.
  struct Field {
    GCL_Status& (RPO_VobTag::*get)(GCL_Status&, GCL_String&) const;
    const char* want;
  } fields[] = {{&RPO_VobTag::tag, "/vobs/src"},         {&RPO_VobTag::region, kRegion},
                {&RPO_VobTag::host, "server"},           {&RPO_VobTag::local_path, "/store/src.vbs"},
                {&RPO_VobTag::global_path, "<no-gpath>"}, {&RPO_VobTag::mount_access, "public"},
                {&RPO_VobTag::mount_options, "ro,soft"}, {&RPO_VobTag::title, ""}};
  for (const Field& f : fields) {
    // The status starts as a failure, so the ok result below proves that the accessor wrote it and
    // did not merely leave it alone.
    get.set(77);
    (t.*f.get)(get, out);
    EXPECT_TRUE(get.is_ok());
    EXPECT_EQ(str(out), f.want);
  }
  RPO_ObjectId id;
  t.replica_oid(get, id);
  EXPECT_EQ(id, oid(replica));
  t.family_oid(get, id);
  EXPECT_EQ(id, oid(family));
  // One lookup for the tag, one for its VOB object; nothing cached.
  EXPECT_EQ(sim_test::calls("rgy_findbystring_entry"), 1);
  EXPECT_EQ(sim_test::calls("rgy_findbyuuid_entry"), 1);
  // A second lookup of the same name asks the registry again and builds a separate body. Equality
  // must therefore rest on the contents and not on the address of the body.
  RPO_VobTag again(st, GCL_String("/vobs/src"));
  EXPECT_EQ(sim_test::calls("rgy_findbystring_entry"), 2);
  EXPECT_NE(again.body(), t.body());
  EXPECT_TRUE(again == t);
}

struct VobTagFailure {
  const char* name;
  // Runs after the world has been reset, so the entries and faults it plants are the only ones the
  // lookup meets.
  std::function<void()> seed;
  int code;
  int general_position;  // -1: no row of the general table
  // False when the lookup must stop before searching for the tag, as it does when the default
  // region cannot be read. The expected number of rgy_findbystring_entry calls is then 0 instead
  // of 1.
  bool tag_lookup_made;
};

TEST_F(VobTag, FailuresByNameLeaveANullBody) {
  const std::vector<VobTagFailure> cases = {
      {"absent", [] {}, RPO_E_NOT_FOUND, RPO_MSG_NO_VOB_TAG, true},
      {"twice",
       [] {
         sim_test::add_vob_tag("/vobs/x", kRegion);
         sim_test::add_vob_tag("/vobs/x", kRegion);
       },
       RPO_E_DUPLICATE, -1, true},
      {"object entry missing", [] { sim_test::add_vob_tag("/vobs/x", kRegion, false); }, RPO_E_NOT_FOUND,
       RPO_MSG_NO_VOB_OBJECT_FOR_REPLICA, true},
      {"default region failing",
       [] {
         sim_test::add_vob_tag("/vobs/x", kRegion);
         sim_test::fail("rgy_get_default_region", 1, 3333);
       },
       3333, RPO_MSG_NO_DEFAULT_REGION_INFO_2, false},
      {"other region only", [] { sim_test::add_vob_tag("/vobs/x", "elsewhere"); }, RPO_E_NOT_FOUND,
       RPO_MSG_NO_VOB_TAG, true},
  };
  for (const VobTagFailure& c : cases) {
    SCOPED_TRACE(c.name);
    // The call counts checked below are absolute, so they have to start from zero for each case.
    // The default region is set before the seed runs, because most cases depend on it.
    sim_test::reset();
    sim_test::set_default_region(std::string(kRegion));
    c.seed();
    GCL_Status st;
    RPO_VobTag t(st, GCL_String("/vobs/x"));
    EXPECT_EQ(st.value(), c.code);
    EXPECT_TRUE(t.body()->is_null());
    // Reading from a null body is no error: the accessor overwrites the lookup's failure code with
    // success and returns an empty string. A caller must look at the lookup's status before
    // reading fields.
    GCL_String out;
    t.tag(st, out);
    EXPECT_TRUE(st.is_ok());
    EXPECT_EQ(out.length(), 0u);
    st.set(c.code);
    // The duplicate case reports its code without printing a row of the general table. The other
    // cases must print their row exactly once, with some text in it.
    if (c.general_position < 0) {
      EXPECT_TRUE(rows_of(_rpo_rpo_msg_table).empty());
    } else {
      EXPECT_EQ(printed(_rpo_rpo_msg_table, c.general_position), 1);
      EXPECT_FALSE(printed_text(_rpo_rpo_msg_table, c.general_position).empty());
    }
    EXPECT_EQ(sim_test::calls("rgy_findbystring_entry"), c.tag_lookup_made ? 1 : 0);
    EXPECT_EQ(sim_test::live("rgy.entries"), 0);
    EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
  }
}

TEST_F(VobTag, MessagesNameWhatWasMissingAndLandInTheStatus) {
  // Passing false leaves out the VOB object entry. The tag /vobs/y is then found but its replica
  // id leads nowhere, while /vobs/x has no tag at all, so the two lookups below fail at different
  // stages.
  sim_test::VobTagIds ids = sim_test::add_vob_tag("/vobs/y", kRegion, false);
  GCL_Status st;
  RPO_VobTag missing_tag(st, GCL_String("/vobs/x"));
  EXPECT_TRUE(contains(st.error_message(), "\"/vobs/x\""));
  RPO_VobTag missing_object(st, GCL_String("/vobs/y"));
  EXPECT_TRUE(contains(st.error_message(), str(RPO_Uuid(ids.replica).str())));
}

TEST_F(VobTag, FailedFreesAndClosesAreLoggedOnceEachStatusUnchanged) {
  sim_test::add_vob_tag("/vobs/x", kRegion);
  // The faults hit the first entry delete and the second cursor close, so they fall on separate
  // cleanup steps. Cleanup failures are only logged: the lookup keeps its ok status and its filled
  // body.
  sim_test::fail("rgy_delete_entry", 1, sim_test::kTestFaultA);
  sim_test::fail("rgy_close_cursor", 2, sim_test::kTestFaultB);
  GCL_Status st;
  RPO_VobTag t(st, GCL_String("/vobs/x"));
  EXPECT_TRUE(st.is_ok());
  EXPECT_FALSE(t.body()->is_null());
  EXPECT_EQ(logged(_rpo_rpo_msg_table, RPO_MSG_VOB_RGY_ENTRY_DELETE_FAILED), 1);
  EXPECT_EQ(logged(_rpo_rpo_msg_table, RPO_MSG_VOB_RGY_CURSOR_CLOSE_FAILED), 1);
  // The errors are recorded in the order of the cleanup steps, so the failed delete comes first
  // and carries its own status code in the text.
  ASSERT_EQ(sim_test::internal_errors().size(), 2u);
  EXPECT_NE(sim_test::internal_errors()[0].text.find(std::to_string(sim_test::kTestFaultA)), std::string::npos);
  EXPECT_NE(sim_test::internal_errors()[0].source.find("rpo_vob_tag_rep"), std::string::npos);
}

TEST_F(VobTag, TwoEntriesAreBothFreedUnderEitherCursorRule) {
  for (bool ends_with_last : {false, true}) {
    sim_test::reset();
    sim_test::set_default_region(std::string(kRegion));
    // Switches how the simulated cursor reports its end. Under both settings the duplicate must be
    // noticed and two entries deleted, so the lookup may not rely on one particular end signal to
    // know what it has to free.
    sim_test::set_cursor_ends_with_last(ends_with_last);
    sim_test::add_vob_tag("/vobs/x", kRegion);
    sim_test::add_vob_tag("/vobs/x", kRegion);
    GCL_Status st;
    RPO_VobTag t(st, GCL_String("/vobs/x"));
    EXPECT_EQ(st.value(), RPO_E_DUPLICATE);
    EXPECT_EQ(sim_test::calls("rgy_delete_entry"), 2);
    EXPECT_EQ(sim_test::live("rgy.entries"), 0);
    EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
  }
}

TEST_F(VobTag, ByRegionAndByIds) {
  // The two tags share a name but have different replica ids. That lets the test tell a lookup by
  // region from one by id, and makes the east replica unknown in the default region.
  sim_test::VobTagIds east = sim_test::add_vob_tag("/vobs/x", "east");
  sim_test::VobTagIds here = sim_test::add_vob_tag("/vobs/x", kRegion);
  GCL_Status st;
  RPO_VobTag in_east(st, GCL_String("/vobs/x"), GCL_String("east"));
  ASSERT_TRUE(st.is_ok());
  GCL_String region;
  in_east.region(st, region);
  EXPECT_EQ(str(region), "east");
  // No default-region question when the region is given.
  EXPECT_EQ(sim_test::calls("rgy_get_default_region"), 0);

  // A lookup by replica id is given no region and so searches the default one.
  RPO_VobTag by_replica(st, oid(here.replica));
  ASSERT_TRUE(st.is_ok());
  by_replica.region(st, region);
  EXPECT_EQ(str(region), kRegion);
  // Same name, two regions: equal tags.
  EXPECT_TRUE(by_replica == in_east);

  // The default region holds no tag of the east replica.
  RPO_VobTag not_here(st, oid(east.replica));
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_VOB_OBJECT_FOR_REPLICA), 1);

  // The family lookup is called on the body itself. It goes from the family id to the VOB object,
  // takes the replica id from there and finds the tag with it.
  RPO_VobTagRep by_family;
  by_family.get_data_by_family_id(st, oid(here.family));
  EXPECT_TRUE(st.is_ok());
  RPO_ObjectId replica;
  by_family.replica_oid(st, replica);
  EXPECT_EQ(replica, oid(here.replica));
  // The body still holds the tag from the successful call above. A failed lookup must clear it, or
  // a caller could go on reading the old tag.
  by_family.get_data_by_family_id(st, oid(RPO_Uuid(RPO_Uuid::ID_NEW).value()));
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_VOB_OBJECT_FOR_FAMILY), 1);
  EXPECT_TRUE(by_family.is_null());
  // The family's object found, its replica id unreadable.
  RPO_VobTagRep unread;
  sim_test::fail("rgy_getuuid_from_entry_fast", 1, 3353);
  unread.get_data_by_family_id(st, oid(here.family));
  EXPECT_EQ(st.value(), 3353);
  EXPECT_TRUE(unread.is_null());
}

TEST_F(VobTag, FromAnEntryTheCallerHolds) {
  tbs_uuid_s replica = RPO_Uuid(RPO_Uuid::ID_NEW).value();
  sim_test::RgyFields no_host = sim_test::vob_tag_fields("/vobs/h", kRegion, replica);
  // An entry without a host is incomplete, so building a tag from it must fail with the registry's
  // own code and leave a null body.
  no_host.erase(RGY_KEY_HOST);
  sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, no_host);
  sim_test::add_vob_tag("/vobs/ok", kRegion);
  rgy_cursor_h_t_struct* cursor = nullptr;
  rgy_entry_h_t_struct* entries[2] = {};
  int count = 0;
  // Fetches both entries in one call. The checks below rely on the order in which they were added:
  // entries[0] is the one without a host and entries[1] the complete one.
  ASSERT_EQ(rgy_get_entry(RGY_KIND_VOB_TAG, 0, kRegion, &cursor, 2, entries, &count), 0);
  ASSERT_EQ(count, 2);
  GCL_Status st;
  RPO_VobTag broken(st, entries[0]);
  EXPECT_EQ(st.value(), RGY_NOT_FOUND);
  EXPECT_TRUE(broken.body()->is_null());
  RPO_VobTag good(st, entries[1]);
  EXPECT_TRUE(st.is_ok());
  // The caller still owns both entries.
  EXPECT_EQ(sim_test::live("rgy.entries"), 2);
  // The constructors only borrow the entry, on failure as well as on success, so the test itself
  // has to delete both entries and close the cursor.
  rgy_delete_entry(&entries[0]);
  rgy_delete_entry(&entries[1]);
  rgy_close_cursor(&cursor);
}

TEST_F(VobTag, MountedOnlyInTheDefaultRegion) {
  sim_test::add_vob_tag("/vobs/m", kRegion);
  sim_test::add_vob_tag("/vobs/m", "east");
  GCL_Status st;
  RPO_VobTag here(st, GCL_String("/vobs/m"));
  RPO_VobTag east(st, GCL_String("/vobs/m"), GCL_String("east"));
  here.mount(st);
  ASSERT_TRUE(st.is_ok());
  EXPECT_TRUE(sim_test::is_mounted("/vobs/m"));
  EXPECT_TRUE(here.is_mounted(st));

  // Another region's tag is never mounted here, and the caller's status
  // is left as it was, failed or not.
  long tests = sim_test::calls("vob_utl_is_mounted_vob_pname");
  for (int code : {0, 42}) {
    st.set(code);
    EXPECT_FALSE(east.is_mounted(st));
    EXPECT_EQ(st.value(), code);
  }
  // The count is the same as before the loop, so the region alone decided the answer and the mount
  // query was not made.
  EXPECT_EQ(sim_test::calls("vob_utl_is_mounted_vob_pname"), tests);

  // The tag is mounted at this point, yet is_mounted returns false because it cannot learn the
  // default region. Only the status tells this false from a real "not mounted".
  sim_test::fail("rgy_get_default_region", 1, 3200);
  st.set_ok();
  EXPECT_FALSE(here.is_mounted(st));
  EXPECT_EQ(st.value(), 3200);

  here.umount(st);
  EXPECT_TRUE(st.is_ok());
  EXPECT_FALSE(sim_test::is_mounted("/vobs/m"));
  // Unmounting a second time is reported as a failure and not passed over as already done.
  here.umount(st);
  EXPECT_FALSE(st.is_ok());
}

TEST_F(VobTag, NullHandlesAreUsable) {
  RPO_VobTag a, b;
  // Default handles share the one null body, so making them allocates no body of their own.
  EXPECT_EQ(a.body(), b.body());
  EXPECT_EQ(a.body(), RPO_VobTagRep::null_instance());
  EXPECT_TRUE(a == b);
  RPO_VobTag copy = a;
  EXPECT_TRUE(copy.body()->is_null());
}

// Every registry call failing at every point of a lookup: a null body or an
// unchanged success, and nothing left live.
TEST_F(VobTag, FaultAtEveryRegistryCallLeavesNothingLive) {
  const char* functions[] = {"rgy_get_default_region", "rgy_findbystring_entry",
                             "rgy_findbyuuid_entry",  "rgy_getuuid_from_entry_fast",
                             "rgy_getstring_from_entry_const", "rgy_delete_entry",
                             "rgy_close_cursor"};
  for (const char* function : functions)
    for (long nth = 1; nth <= 8; ++nth) {
      SCOPED_TRACE(std::string(function) + " #" + std::to_string(nth));
      sim_test::reset();
      sim_test::set_default_region(std::string(kRegion));
      sim_test::add_vob_tag("/vobs/f", kRegion);
      // Counts beyond the calls a lookup makes simply never fire. A lookup by name calls
      // rgy_findbystring_entry once, so for that function only nth 1 fails and 2 to 8 must
      // succeed.
      sim_test::fail(function, nth, 3300);
      GCL_Status st;
      {
        // The inner block destroys the tag before the live counts are read. Within it, status and
        // body must agree: ok exactly when the body is not null, which also holds for failed
        // deletes and closes.
        RPO_VobTag t(st, GCL_String("/vobs/f"));
        EXPECT_EQ(st.is_ok(), !t.body()->is_null());
      }
      EXPECT_EQ(sim_test::live("rgy.entries"), 0);
      EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
      EXPECT_TRUE(sim_test::misuses().empty());
    }
}

}  // namespace
