// Tests of RPO_RegistryEntryTag and RPO_RegistryEntryObject.
// Tag and object entries: the global-path placeholder must not leak into
// the body nor be lost on the way back, and a half-read entry must come out
// empty rather than half-filled.
#include "rpo_registry_entry_tag.h"

#include <gtest/gtest.h>

#include "libobj/rpo/rpo_test.h"
#include "registry_test_support.h"
#include "rpo_registry_entry_object.h"
#include "rpo_status_codes.h"
#include "rpo_vob_rgy_obj_update.h"
#include "rpo_vob_rgy_tag_update.h"

namespace {

using rgy_test_support::fields_of;
using rgy_test_support::fresh_uuid;
using rgy_test_support::Record;

// Tag and object bodies are read from simulated registry entries and written back through
// rgy_entry_info into an RPO_RgyEntryInfo, whose content fields_of returns as a map. A failed read
// shows as a status code together with empty getters; a failed write shows as a status code
// together with a null info. Between them stand tests of equality and of converting handles, which
// must share one body. The write failure tests plant a fault on the nth call just before writing
// and clear it before the next round.
class RegistryEntryTag : public RpoTest {};

// A tag body with a uuid of the test's choosing.
class UuidTagRep : public RPO_RegistryEntryTagRep {
 public:
  UuidTagRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry, const RPO_Uuid& id)
      : RPO_RegistryEntryTagRep(st, entry) {
    // Assigned after the base constructor has read the entry, so the chosen id replaces whatever
    // uuid that read left.
    m_uuid = id;
  }
};

// Each call takes another uuid from fresh_uuid, so tests that need a known uuid set it through
// UuidTagRep instead.
sim_test::RgyFields tag_fields(const char* name, const char* region) {
  return sim_test::vob_tag_fields(name, region, fresh_uuid(), "server", "/net/server/vobs");
}

TEST_F(RegistryEntryTag, ReadsEveryTagField) {
  sim_test::RgyFields fields = tag_fields("/vobs/a", "east");
  fields[RGY_KEY_COMMENT] = sim_test::rgy_text("a comment");
  fields[RGY_KEY_ATTRIBUTES] = sim_test::rgy_text("x,y");
  Record record(sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, fields));
  GCL_Status st;
  RPO_RegistryEntryTag tag(new RPO_RegistryEntryTagRep(st, record.get()));
  ASSERT_TRUE(st.is_ok());
  EXPECT_STREQ(tag.name().c_str(), "/vobs/a");
  EXPECT_STREQ(tag.host().name().c_str(), "server");
  EXPECT_STREQ(tag.gpath().c_str(), "/net/server/vobs");
  EXPECT_STREQ(tag.comment().c_str(), "a comment");
  EXPECT_STREQ(tag.region_name().c_str(), "east");
  EXPECT_EQ(tag.attributes().Length(), 2u);
  EXPECT_EQ(tag.kind(), RGY_KIND_NONE);  // a tag body proper has no kind
  GCL_String out;
  // A leftover code is planted so that the check after the call proves that the getter resets the
  // status and does not merely leave it alone.
  st.set(5);
  tag.region_name(st, out);
  EXPECT_TRUE(st.is_ok());
  EXPECT_STREQ(out.c_str(), "east");
}

TEST_F(RegistryEntryTag, NoGpathPlaceholderBothWays) {
  sim_test::RgyFields fields = tag_fields("/vobs/a", "east");
  fields[RGY_KEY_GLOBAL_PATH] = sim_test::rgy_text("<no-gpath>");
  Record record(sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, fields));
  GCL_Status st;
  RPO_RegistryEntryTag tag(new RPO_RegistryEntryTagRep(st, record.get()));
  ASSERT_TRUE(st.is_ok());
  // The placeholder text reads as an empty path, so callers need to test only for emptiness.
  EXPECT_EQ(tag.gpath().length(), 0u);

  RPO_RgyEntryInfo info(st, RGY_KIND_VOB_TAG);
  tag.rgy_entry_info(st, info);
  ASSERT_TRUE(st.is_ok());
  auto written = fields_of(info);
  // The empty path turns back into the placeholder on writing, so reading and then writing leaves
  // the registry text as it was.
  EXPECT_EQ(written[RGY_KEY_GLOBAL_PATH], "<no-gpath>");
  EXPECT_EQ(written[RGY_KEY_NAME], "/vobs/a");
  EXPECT_EQ(written[RGY_KEY_HOST], "server");
  EXPECT_EQ(written[RGY_KEY_REGION], "east");
  // An empty comment is still written as a field, whereas an empty attribute list leaves its field
  // out altogether.
  EXPECT_EQ(written[RGY_KEY_COMMENT], "");
  EXPECT_EQ(written.count(RGY_KEY_ATTRIBUTES), 0u);
}

TEST_F(RegistryEntryTag, MissingFields) {
  // Only the comment is optional. Without region, name, host or global path the read ends in
  // RPO_E_NOT_FOUND.
  struct {
    int32_t missing;
    int code;
  } cases[] = {{RGY_KEY_COMMENT, 0},
               {RGY_KEY_REGION, RPO_E_NOT_FOUND},
               {RGY_KEY_NAME, RPO_E_NOT_FOUND},
               {RGY_KEY_HOST, RPO_E_NOT_FOUND},
               {RGY_KEY_GLOBAL_PATH, RPO_E_NOT_FOUND}};
  for (const auto& c : cases) {
    sim_test::RgyFields fields = tag_fields("/vobs/a", "east");
    // An attribute is present in every case, so an empty list after a failure means that it was
    // dropped, not that there was none to read.
    fields[RGY_KEY_ATTRIBUTES] = sim_test::rgy_text("x");
    fields.erase(c.missing);
    Record record(sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, fields));
    GCL_Status st;
    RPO_RegistryEntryTag tag(new RPO_RegistryEntryTagRep(st, record.get()));
    EXPECT_EQ(st.value(), c.code) << c.missing;
    EXPECT_EQ(tag.comment().length(), 0u);
    // These checks cover fields that were present in the entry as well as the missing one: a
    // single missing required field empties them all.
    if (c.code) {
      EXPECT_EQ(tag.name().length(), 0u) << c.missing;
      EXPECT_EQ(tag.host().name().length(), 0u);
      EXPECT_EQ(tag.gpath().length(), 0u);
      EXPECT_EQ(tag.region_name().length(), 0u);
      EXPECT_EQ(tag.attributes().Length(), 0u);
    }
  }
}

TEST_F(RegistryEntryTag, EqualityIsNameRegionAndUuid) {
  RPO_Uuid u1(RPO_Uuid::ID_NEW), u2(RPO_Uuid::ID_NEW);
  Record a(sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, tag_fields("/vobs/a", "east")));
  // Differs from record a in letter case only, and record c in region only, so each unequal pair
  // below has a single cause once the uuids are fixed.
  Record b(sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, tag_fields("/VOBS/A", "east")));
  Record c(sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, tag_fields("/vobs/a", "west")));
  GCL_Status st;
  RPO_RegistryEntryTag a1(new UuidTagRep(st, a.get(), u1));
  // A second body from the same record with the same uuid: equality must compare content, since
  // the two bodies are different objects.
  RPO_RegistryEntryTag a1again(new UuidTagRep(st, a.get(), u1));
  RPO_RegistryEntryTag a2(new UuidTagRep(st, a.get(), u2));
  RPO_RegistryEntryTag case_differs(new UuidTagRep(st, b.get(), u1));
  RPO_RegistryEntryTag region_differs(new UuidTagRep(st, c.get(), u1));
  EXPECT_TRUE(*a1.body() == *a1again.body());
  EXPECT_TRUE(a1 == a1again);
  EXPECT_TRUE(*a1.body() != *a2.body());
  EXPECT_TRUE(*a1.body() != *case_differs.body());
  EXPECT_TRUE(*a1.body() != *region_differs.body());
}

TEST_F(RegistryEntryTag, ConversionSharesTheBody) {
  // The raw pointer is kept only to look at the count. The handles own the body, so the test must
  // not delete it.
  RPO_RegistryEntryTagRep* rep = new RPO_RegistryEntryTagRep();
  RPO_RegistryEntry entry(rep);
  EXPECT_EQ(rep->reference_count(), 1);
  // Going from the base handle to the tag handle adds a reference to the same body, which takes
  // the count from 1 to 2, and makes no copy.
  RPO_RegistryEntryTag tag(entry);
  EXPECT_EQ(rep->reference_count(), 2);
  EXPECT_EQ(tag.body(), rep);
  // A default handle still has a body to call, one that answers is_null with true, unlike the
  // empty but real body in rep.
  EXPECT_TRUE(RPO_RegistryEntryTag().body()->is_null());
  EXPECT_FALSE(rep->is_null());
}

TEST_F(RegistryEntryTag, ObjectEntriesReadHostAndPath) {
  tbs_uuid_s replica = fresh_uuid(), family = fresh_uuid();
  Record full(sim_test::add_rgy_entry(
      RGY_KIND_VOB_OBJECT, sim_test::vob_object_fields(replica, family, "server", "/stg/a.vbs")));
  sim_test::RgyFields pathless = sim_test::vob_object_fields(replica, family, "server");
  // The host stays in the entry, so the empty host of the broken object below shows that a missing
  // path discards what else could be read.
  pathless.erase(RGY_KEY_HOST_PATH);
  Record partial(sim_test::add_rgy_entry(RGY_KIND_VOB_OBJECT, pathless));

  GCL_Status st;
  RPO_RegistryEntryObject object(new RPO_RegistryEntryObjectRep(st, full.get()));
  ASSERT_TRUE(st.is_ok());
  EXPECT_STREQ(object.host().name().c_str(), "server");
  EXPECT_STREQ(object.hpath().c_str(), "/stg/a.vbs");
  RPO_RgyEntryInfo info(st, RGY_KIND_VOB_OBJECT);
  object.rgy_entry_info(st, info);
  auto written = fields_of(info);
  EXPECT_EQ(written[RGY_KEY_HOST], "server");
  EXPECT_EQ(written[RGY_KEY_HOST_PATH], "/stg/a.vbs");

  RPO_RegistryEntryObject broken(new RPO_RegistryEntryObjectRep(st, partial.get()));
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_EQ(broken.host().name().length(), 0u);
  // Converting to the base handle and back must lead to the same body, even for an entry whose
  // read failed.
  EXPECT_TRUE(RPO_RegistryEntryObject(RPO_RegistryEntry(broken)).body() == broken.body());
}

TEST_F(RegistryEntryTag, AFieldThatCannotBeWrittenDropsTheRecord) {
  // Five rounds for the five text fields such a tag writes: name, host, global path, region and
  // comment. It has no attributes, so there is no sixth.
  for (long nth = 1; nth <= 5; ++nth) {
    Record record(sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, tag_fields("/vobs/a", "east")));
    GCL_Status st;
    RPO_RegistryEntryTag tag(new RPO_RegistryEntryTagRep(st, record.get()));
    RPO_RgyEntryInfo info(st, RGY_KIND_VOB_TAG);
    // Planted after the tag has been read and the info created, so that the failure falls in the
    // write below.
    sim_test::fail("rgy_setstring_in_entry", nth, RGY_E_FIELD);
    tag.rgy_entry_info(st, info);
    EXPECT_EQ(st.value(), RGY_E_FIELD) << nth;
    EXPECT_TRUE(info.is_null());
    // Cleared within the loop, because the next round sets up a new record and plants its own
    // fault.
    sim_test::clear_faults();
  }
}

// A uuid field the registry refuses (1001) drops the record; any other
// answer of the uuid write counts as written.
TEST_F(RegistryEntryTag, AUuidFieldThatCannotBeWrittenDropsTheRecord) {
  // The update types are passed on as plain entries below, so one loop can write both a tag and an
  // object.
  RPO_VobRgyTagUpdate tag;
  tag.set_name(GCL_String("/vobs/a"));
  tag.set_object(RPO_Uuid(fresh_uuid()));
  RPO_VobRgyObjUpdate object;
  object.set_uuid(RPO_Uuid(fresh_uuid()));
  object.set_family_uuid(RPO_Uuid(fresh_uuid()));
  object.set_host(RPO_Host(GCL_String("server")));
  // The nth field picks the uuid write that fails: a tag's replica is its first, while an object
  // writes its replica first and its family second. The entry is a reference, so tag and object
  // must outlive the rows.
  struct Row {
    const char* what;
    const RPO_RegistryEntry& entry;
    long kind;
    long nth;
    int code;
    bool dropped;
  } rows[] = {
      {"tag replica refused", tag, RGY_KIND_VOB_TAG, 1, RGY_E_FIELD, true},
      {"tag replica other answer", tag, RGY_KIND_VOB_TAG, 1, sim_test::kPlannedFailure, false},
      {"object replica refused", object, RGY_KIND_VOB_OBJECT, 1, RGY_E_FIELD, true},
      {"object family refused", object, RGY_KIND_VOB_OBJECT, 2, RGY_E_FIELD, true},
      {"object family other answer", object, RGY_KIND_VOB_OBJECT, 2, sim_test::kPlannedFailure,
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    GCL_Status st;
    RPO_RgyEntryInfo info(st, r.kind);
    sim_test::fail("rgy_setuuid_in_entry", r.nth, r.code);
    r.entry.rgy_entry_info(st, info);
    sim_test::clear_faults();
    EXPECT_EQ(info.is_null(), r.dropped);
    // In the rows that are not dropped the status must be 0, although the uuid write itself
    // answered with the planned failure code.
    EXPECT_EQ(st.value(), r.dropped ? RGY_E_FIELD : 0);
  }
}

}  // namespace
