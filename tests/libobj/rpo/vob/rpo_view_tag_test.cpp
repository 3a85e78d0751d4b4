// View tags read straight from the registry: the main road, each failure
// with its code and message, the lookup by view uuid that warns and then
// reads the first tag, the snapshot and active questions, and every entry
// and cursor given back.
#include "rpo_view_tag.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "rgy.h"
#include "rpo_status_codes.h"
#include "rpo_uuid.h"
#include "vob_view_test_support.h"

namespace {

using namespace vob_view_test;

class ViewTag : public RpoWorldTest {};

// Registers a view with a tag and a region and leaves the other fields at the ViewSpec defaults.
// Calling it twice with one tag makes two entries, which the duplicate case below relies on.
sim_test::ViewIds add_region_view(const std::string& tag, const std::string& region = kRegion) {
  sim_test::ViewSpec spec;
  spec.tag = tag;
  spec.region = region;
  return sim_test::add_view(spec);
}

TEST_F(ViewTag, FoundByNameWithEveryField) {
  sim_test::ViewSpec spec;
  spec.tag = "alice_dev";
  spec.region = kRegion;
  spec.host = "build1";
  spec.gpath = "/net/build1/views/alice_dev.vws";
  // The entry has no comment at all. The title getter must answer with an empty string and
  // success, not with a missing-field error.
  spec.comment = std::nullopt;
  spec.hpath = "/views/alice_dev.vws";
  sim_test::ViewIds ids = sim_test::add_view(spec);

  GCL_Status st;
  RPO_ViewTag t(st, GCL_String("alice_dev"));
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  GCL_Status get;
  GCL_String out;
  // The getters share one signature, so a table of member pointers can drive them. ws_root_path is
  // empty because nobody has set a snapshot root on this handle.
  struct Field {
    GCL_Status& (RPO_ViewTag::*get)(GCL_Status&, GCL_String&) const;
    const char* want;
  } fields[] = {{&RPO_ViewTag::tag, "alice_dev"},
                {&RPO_ViewTag::region, kRegion},
                {&RPO_ViewTag::host, "build1"},
                {&RPO_ViewTag::local_path, "/views/alice_dev.vws"},
                {&RPO_ViewTag::global_path, "/net/build1/views/alice_dev.vws"},
                {&RPO_ViewTag::title, ""},
                {&RPO_ViewTag::ws_root_path, ""}};
  for (const Field& f : fields) {
    // A leftover code of 77 is put in before each getter, so is_ok() afterwards proves that the
    // getter resets the status itself.
    get.set(77);
    (t.*f.get)(get, out);
    EXPECT_TRUE(get.is_ok());
    EXPECT_EQ(str(out), f.want);
  }
  RPO_ObjectId id;
  t.object_id(get, id);
  EXPECT_EQ(id, oid(ids.uuid));
  EXPECT_FALSE(t.is_ws());
  // One lookup finds the tag by name and one finds the view object by uuid. The counts are read
  // after the getters have run, so they also show that the getters work from what was already
  // read.
  EXPECT_EQ(sim_test::calls("rgy_findbystring_entry"), 1);
  EXPECT_EQ(sim_test::calls("rgy_findbyuuid_entry"), 1);
}

struct ViewTagFailure {
  const char* name;
  // Runs after the simulator has been reset, and builds the registry contents or arms the fault
  // for its row.
  std::function<void()> seed;
  int code;
  const MessageTableRecord* table;
  int position;
  std::string named;  // text the message must hold
  // Tells how far the lookup came: 0 when the region was not known, 1 when it stopped at the tag,
  // 2 when it went on to the view object.
  long registry_lookups;
};

TEST_F(ViewTag, FailuresByNameLeaveANullBody) {
  // A static local can be used in a lambda without a capture. The same uuid is needed by the view,
  // by the added second object and by the text expected in the message.
  static const tbs_uuid_s kTwin = RPO_Uuid(RPO_Uuid::ID_NEW).value();
  const std::vector<ViewTagFailure> cases = {
      {"absent", [] {}, RPO_E_NOT_FOUND, &_rpo_rpo_msg_table, RPO_MSG_NO_VIEW_TAG_FOR_TAG, "\"v\"", 1},
      {"twice",
       [] {
         add_region_view("v");
         add_region_view("v");
       },
       RPO_E_DUPLICATE, &_rpo_view_rpo_msg_table, RPO_VIEW_MSG_DUPLICATE_TAG_ENTRIES, "\"v\"", 1},
      {"object missing",
       [] {
         sim_test::ViewSpec spec;
         spec.tag = "v";
         spec.region = kRegion;
         // The tag is registered without its view object, so the name is found and the lookup by
         // uuid comes back empty.
         spec.object_entry = false;
         sim_test::add_view(spec);
       },
       RPO_E_NOT_FOUND, &_rpo_rpo_msg_table, RPO_MSG_NO_VIEW_OBJECT_FOR_TAG, "\"v\"", 2},
      {"object doubled",
       [] {
         sim_test::ViewSpec spec;
         spec.tag = "v";
         spec.region = kRegion;
         spec.uuid = kTwin;
         sim_test::add_view(spec);
         // add_view has already made one object for this uuid, and this adds a second. The message
         // names the uuid here, not the tag, because the uuid is what is ambiguous.
         sim_test::add_rgy_entry(RGY_KIND_VIEW_OBJECT, sim_test::view_object_fields(kTwin));
       },
       RPO_E_DUPLICATE, &_rpo_view_rpo_msg_table, RPO_VIEW_MSG_MULTIPLE_VIEW_OBJECTS,
       str(RPO_Uuid(kTwin).str()), 2},
      {"default region failing",
       [] {
         add_region_view("v");
         sim_test::fail("rgy_get_default_region", 1, 3333);
       },
       3333, &_rpo_rpo_msg_table, RPO_MSG_NO_DEFAULT_REGION_INFO, "default region", 0},
  };
  for (const ViewTagFailure& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: the reset clears the last row's registry and counters, the default region
    // is then set again, and only then may the seed run, or its entries and faults would be lost.
    sim_test::reset();
    sim_test::set_default_region(std::string(kRegion));
    c.seed();
    GCL_Status st;
    RPO_ViewTag t(st, GCL_String("v"));
    EXPECT_EQ(st.value(), c.code);
    EXPECT_TRUE(t.body()->is_null());
    EXPECT_EQ(printed(*c.table, c.position), 1);
    // The sum over both tables must be one, so the expected message may not be joined by a second
    // one from either table.
    EXPECT_EQ(rows_of(_rpo_rpo_msg_table).size() + rows_of(_rpo_view_rpo_msg_table).size(), 1u);
    EXPECT_TRUE(contains(st.error_message(), c.named)) << st.error_message().c_str();
    EXPECT_EQ(sim_test::calls("rgy_findbystring_entry") + sim_test::calls("rgy_findbyuuid_entry"),
              c.registry_lookups);
    RPO_ObjectId id;
    // Asking a null body for its id is allowed and gives a null id.
    t.object_id(st, id);
    EXPECT_TRUE(id.is_null());
    EXPECT_EQ(sim_test::live("rgy.entries"), 0);
    EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
  }
}

TEST_F(ViewTag, ByUuid) {
  sim_test::ViewIds one = add_region_view("one");
  GCL_Status st;
  RPO_ViewTag t(st, oid(one.uuid));
  ASSERT_TRUE(st.is_ok());
  GCL_String name;
  t.tag(st, name);
  EXPECT_EQ(str(name), "one");

  // A new uuid matches no entry. The code is the same as for an unknown name, but the message is
  // the one for an object id.
  RPO_ViewTag none(st, oid(RPO_Uuid(RPO_Uuid::ID_NEW).value()));
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_VIEW_TAG_FOR_OID), 1);
  EXPECT_TRUE(none.body()->is_null());

  // The lookup by uuid needs the default region too, so a failure there ends it with the region's
  // own code although the uuid is registered.
  sim_test::fail("rgy_get_default_region", 1, 3334);
  RPO_ViewTag no_region(st, oid(one.uuid));
  EXPECT_EQ(st.value(), 3334);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_DEFAULT_REGION_INFO), 1);
  EXPECT_TRUE(no_region.body()->is_null());
}

TEST_F(ViewTag, ByUuidWithTwoTagsReadsTheFirstAndDropsTheWarning) {
  sim_test::ViewIds first = add_region_view("first");
  // Only a tag entry is added, with the uuid of the first view. One view object thus has two tags,
  // which is a warning and not an error.
  sim_test::add_rgy_entry(RGY_KIND_VIEW_TAG, sim_test::view_tag_fields("second", kRegion, first.uuid));
  GCL_Status st;
  // The text stands for what a caller already had in the status. A successful lookup empties the
  // message, so this text goes together with the warning, and only the printed row remains.
  st.add_message(GCL_String("earlier\n"));
  RPO_ViewTag t(st, oid(first.uuid));
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(st.error_message().length(), 0u);
  EXPECT_EQ(printed(_rpo_view_rpo_msg_table, RPO_VIEW_MSG_MULTIPLE_TAGS), 1);
  GCL_String name;
  t.tag(st, name);
  EXPECT_EQ(str(name), "first");
  // Two tags of one view are equal handles.
  RPO_ViewTag second(st, GCL_String("second"));
  ASSERT_TRUE(st.is_ok());
  EXPECT_TRUE(second == t);
  EXPECT_NE(second.body(), t.body());
}

TEST_F(ViewTag, ByUuidWithTheFirstTagUnreadableKeepsTheWarning) {
  tbs_uuid_s u = RPO_Uuid(RPO_Uuid::ID_NEW).value();
  sim_test::RgyFields broken = sim_test::view_tag_fields("first", kRegion, u);
  // Without its host field the first entry cannot be read. The lookup does not try the readable
  // second tag but fails with the registry's code for the missing field.
  broken.erase(RGY_KEY_HOST);
  sim_test::add_rgy_entry(RGY_KIND_VIEW_TAG, broken);
  sim_test::add_rgy_entry(RGY_KIND_VIEW_TAG, sim_test::view_tag_fields("second", kRegion, u));
  // The view object is present, so the missing host is the only thing that can fail this lookup.
  sim_test::add_rgy_entry(RGY_KIND_VIEW_OBJECT, sim_test::view_object_fields(u));
  GCL_Status st;
  RPO_ViewTag t(st, oid(u));
  EXPECT_EQ(st.value(), RGY_NOT_FOUND);
  EXPECT_TRUE(contains(st.error_message(), "Found multiple tags for this view"));
  EXPECT_TRUE(t.body()->is_null());
}

TEST_F(ViewTag, ByRegionAndFromAnEntry) {
  add_region_view("v", "east");
  GCL_Status st;
  // Naming the region skips the question for the default one, as the zero count shows. The same
  // name without a region is then not found, since v exists only in "east".
  RPO_ViewTag in_east(st, GCL_String("v"), GCL_String("east"));
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::calls("rgy_get_default_region"), 0);
  RPO_ViewTag here(st, GCL_String("v"));
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);

  rgy_cursor_h_t_struct* cursor = nullptr;
  rgy_entry_h_t_struct* entry = nullptr;
  int count = 0;
  ASSERT_EQ(rgy_get_entry(RGY_KIND_VIEW_TAG, 0, "east", &cursor, 1, &entry, &count), 0);
  // The constructor reads the entry but does not take it over, so the caller still has to delete
  // the entry and close the cursor.
  RPO_ViewTag from_entry(st, entry);
  EXPECT_TRUE(st.is_ok());
  EXPECT_TRUE(from_entry == in_east);
  EXPECT_EQ(sim_test::live("rgy.entries"), 1);  // still the caller's
  rgy_delete_entry(&entry);
  rgy_close_cursor(&cursor);
}

TEST_F(ViewTag, FailedFreesAndClosesAreLoggedOnceEachStatusUnchanged) {
  add_region_view("v");
  // The second delete and the first close fail, with different codes. The lookup already has its
  // data by then, so each failure is logged and neither the status nor the body changes.
  sim_test::fail("rgy_delete_entry", 2, sim_test::kTestFaultA);
  sim_test::fail("rgy_close_cursor", 1, sim_test::kTestFaultB);
  GCL_Status st;
  RPO_ViewTag t(st, GCL_String("v"));
  EXPECT_TRUE(st.is_ok());
  EXPECT_FALSE(t.body()->is_null());
  EXPECT_EQ(logged(_rpo_rpo_msg_table, RPO_MSG_VIEW_RGY_ENTRY_DELETE_FAILED), 1);
  EXPECT_EQ(logged(_rpo_rpo_msg_table, RPO_MSG_VIEW_RGY_CURSOR_CLOSE_FAILED), 1);
  for (const auto& e : sim_test::internal_errors())
    EXPECT_EQ(e.source, "/src/libobj/rpo/rpo_view_tag_rep");
}

TEST_F(ViewTag, NullHandlesCompareEqual) {
  RPO_ViewTag a, b;
  EXPECT_TRUE(a == b);
  GCL_Status st;
  // A failed lookup leaves the same null body value as a default handle, so the two compare equal
  // whatever went wrong.
  RPO_ViewTag failed(st, GCL_String("nowhere"));
  EXPECT_TRUE(failed == a);
  EXPECT_FALSE(a.is_ws());
}

TEST_F(ViewTag, SnapshotRootIsSharedByCopies) {
  add_region_view("v");
  GCL_Status st;
  RPO_ViewTag t(st, GCL_String("v"));
  // Copies share one body, so a root path set through the copy is seen through t as well.
  RPO_ViewTag copy = t;
  copy.set_ws_root_path(GCL_String("/home/a/ws"));
  EXPECT_TRUE(t.is_ws());
  GCL_String root;
  t.ws_root_path(st, root);
  EXPECT_EQ(str(root), "/home/a/ws");
}

TEST_F(ViewTag, SnapshotOnlyForAnswerOne) {
  add_region_view("v");
  GCL_Status st;
  RPO_ViewTag t(st, GCL_String("v"));
  // Only 1 means a snapshot view. The answer 2 is there to show that other non-zero values do not
  // count as yes.
  for (int answer : {1, 0, 2}) {
    sim_test::set_ws_answer("v", answer);
    EXPECT_EQ(t.is_ws_view(), answer == 1) << answer;
  }
  sim_test::set_ws_answer("v", 1);
  // A failed question is answered with false and is not remembered: the next call asks again and
  // gets 1.
  sim_test::fail("view_ws_is_ws_tag", 1, 3800);
  EXPECT_FALSE(t.is_ws_view());
  EXPECT_TRUE(t.is_ws_view());
}

TEST_F(ViewTag, ActiveWhenTheViewDirectoryExists) {
  add_region_view("v");
  GCL_Status st;
  RPO_ViewTag t(st, GCL_String("v"));
  // The same handle answers false, then true once the directory exists, so the answer is looked up
  // on each call and not kept.
  EXPECT_FALSE(t.is_active());
  ASSERT_EQ(mkdir(view_dir("v").c_str(), 0755), 0);
  EXPECT_TRUE(t.is_active());
  sim_test::fail("tbs_view_root", 1, 3900);
  EXPECT_FALSE(t.is_active());
  // A null tag names no directory, though the root exists.
  EXPECT_FALSE(RPO_ViewTag().is_active());
}

TEST_F(ViewTag, TagTooLongForTheRootBufferIsNotActive) {
  std::string name(1100, 'x');
  add_region_view(name);
  GCL_Status st;
  RPO_ViewTag t(st, GCL_String(name.c_str()));
  ASSERT_TRUE(st.is_ok());
  // The saved count shows that the overlong name is given up after the view root is fetched and
  // before the file system is asked, so no shortened path is tested.
  long exists = sim_test::calls("fileutl_exists");
  EXPECT_FALSE(t.is_active());
  EXPECT_EQ(sim_test::calls("tbs_view_root"), 1);
  EXPECT_EQ(sim_test::calls("fileutl_exists"), exists);
}

TEST_F(ViewTag, FaultAtEveryRegistryCallLeavesNothingLive) {
  const char* functions[] = {"rgy_get_default_region", "rgy_findbystring_entry",
                             "rgy_findbyuuid_entry",  "rgy_getuuid_from_entry_fast",
                             "rgy_getstring_from_entry_const", "rgy_delete_entry",
                             "rgy_close_cursor"};
  for (bool by_uuid : {false, true})
    for (const char* function : functions)
      for (long nth = 1; nth <= 8; ++nth) {
        SCOPED_TRACE(std::string(function) + " #" + std::to_string(nth));
        sim_test::reset();
        sim_test::set_default_region(std::string(kRegion));
        sim_test::ViewIds ids = add_region_view("v");
        // Armed after the view is registered, so the count starts with the lookup's own calls.
        sim_test::fail(function, nth, 3300);
        GCL_Status st;
        {
          RPO_ViewTag t = by_uuid ? RPO_ViewTag(st, oid(ids.uuid)) : RPO_ViewTag(st, GCL_String("v"));
          // The status and the body must agree in each round. A fault in a delete or close leaves
          // both good, as the status is not changed by those.
          EXPECT_EQ(st.is_ok(), !t.body()->is_null());
        }
        EXPECT_EQ(sim_test::live("rgy.entries"), 0);
        EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
        EXPECT_TRUE(sim_test::misuses().empty());
      }
}

}  // namespace
