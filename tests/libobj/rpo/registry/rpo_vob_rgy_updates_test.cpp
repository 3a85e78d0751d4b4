// Tests of RPO_VobRgyTagUpdate, RPO_VobRgyObjUpdate and RPO_VobRegionUpdate.
// Updates of VOB tags, VOB registry objects and regions: what counts as
// modified decides whether a modify is refused (a rename) or goes to the
// registry, and a commit must leave the update reusable.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "cached_registry_support.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_status_codes.h"
#include "rpo_vob_region_update.h"
#include "rpo_vob_rgy_obj_update.h"
#include "rpo_vob_rgy_tag_update.h"

namespace {

using cached_test::fresh_uuid;

using rpo_test::S;
using rgy_test_support::words;

// A tag with a value in every field, read back from the registry.
RPO_VobRegistryTag stored_tag(GCL_Status& st, const tbs_uuid_s& replica) {
  // These literals are the originals the tests below compare against. The "same" texts in the
  // text-field test must match them, or those rows would count as modified.
  auto fields = sim_test::vob_tag_fields("/vobs/a", "east", replica, "server", "/g", "public", "");
  // The comment goes into the field map by hand so that it too has a non-empty original to compare
  // with.
  fields[RGY_KEY_COMMENT] = sim_test::rgy_text("old comment");
  // The tag is read back from a registry entry rather than filled in directly. A failure lands in
  // the caller's status, so callers check it before they use the tag.
  rgy_test_support::Record record(sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, fields));
  return RPO_VobRegistryTag(st, record.get());
}

class TagUpdate : public RpoTest {};

// One text field of a tag update seen through its four accessors. The accessors have a different
// name for each field, so each row wraps them and one loop can run the same checks on all fields.
struct TextCase {
  const char* field;
  std::function<void(RPO_VobRgyTagUpdate&, const GCL_String&)> set;
  std::function<bool(const RPO_VobRgyTagUpdate&)> modified;
  std::function<GCL_String(const RPO_VobRgyTagUpdate&)> get;
  std::function<GCL_String(const RPO_VobRgyTagUpdate&)> original;
  // The field's value in stored_tag(). Setting it again must not count as a modification.
  const char* same;
};

// Runs every field against four values: none set, the stored text, another text, and the stored
// text in upper case. Each combination checks the answers before a commit and then, if a value was
// set, after it.
TEST_F(TagUpdate, TextFieldsCountAsModifiedOnlyWhenTheTextDiffers) {
  const TextCase cases[] = {
      {"name", [](RPO_VobRgyTagUpdate& u, const GCL_String& v) { u.set_name(v); },
       [](const RPO_VobRgyTagUpdate& u) { return u.name_modified(); },
       [](const RPO_VobRgyTagUpdate& u) { return u.name(); },
       [](const RPO_VobRgyTagUpdate& u) { return u.original_name(); }, "/vobs/a"},
      {"comment", [](RPO_VobRgyTagUpdate& u, const GCL_String& v) { u.set_comment(v); },
       [](const RPO_VobRgyTagUpdate& u) { return u.comment_modified(); },
       [](const RPO_VobRgyTagUpdate& u) { return u.comment(); },
       [](const RPO_VobRgyTagUpdate& u) { return u.original_comment(); }, "old comment"},
      {"gpath", [](RPO_VobRgyTagUpdate& u, const GCL_String& v) { u.set_gpath(v); },
       [](const RPO_VobRgyTagUpdate& u) { return u.gpath_modified(); },
       [](const RPO_VobRgyTagUpdate& u) { return u.gpath(); },
       [](const RPO_VobRgyTagUpdate& u) { return u.original_gpath(); }, "/g"},
      {"region", [](RPO_VobRgyTagUpdate& u, const GCL_String& v) { u.set_region_name(v); },
       [](const RPO_VobRgyTagUpdate& u) { return u.region_name_modified(); },
       [](const RPO_VobRgyTagUpdate& u) { return u.region_name(); },
       [](const RPO_VobRgyTagUpdate& u) { return u.original_region_name(); }, "east"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.field);
    GCL_Status st;
    RPO_VobRegistryTag tag = stored_tag(st, fresh_uuid());
    ASSERT_TRUE(st.is_ok());
    // Builds a value that differs from the original in case alone: "/vobs/a" becomes "/VOBS/A",
    // "east" becomes "EAST". These fields compare exactly, unlike host names, so this must count
    // as modified. It needs at least one letter in the original to differ at all.
    GCL_String upper(c.same);
    for (unsigned i = 0; i < upper.length(); ++i) upper.put_at(i, char(toupper(upper.get_at(i))));
    // A null value means the setter is not called, which keeps "never set" apart from "set to the
    // same text". The strings are allocated here and freed at the end of each turn of the loop
    // below.
    struct {
      const char* what;
      const GCL_String* value;
      bool modified;
    } rows[] = {{"unset", nullptr, false},
                {"same", new GCL_String(c.same), false},
                {"other", new GCL_String("other"), true},
                {"case change", new GCL_String(upper), true}};
    for (auto& row : rows) {
      SCOPED_TRACE(row.what);
      // Each row gets a new update on the same tag. The "case change" row still expects the stored
      // text as its original although the "other" row has committed before it, so a commit must
      // not write through to the tag.
      RPO_VobRgyTagUpdate update(tag);
      if (row.value) c.set(update, *row.value);
      // Asked before the commit, because update() makes the pending value the original and the
      // difference disappears.
      EXPECT_EQ(c.modified(update), row.modified);
      EXPECT_STREQ(c.original(update).c_str(), c.same);
      // With nothing pending the getter falls back to the original; otherwise it answers the
      // pending text, even where that does not count as modified.
      EXPECT_STREQ(c.get(update).c_str(), row.value ? row.value->c_str() : c.same);
      if (row.value) {
        update.update();  // the pending value becomes the original and stays set
        EXPECT_FALSE(c.modified(update));
        EXPECT_STREQ(c.original(update).c_str(), row.value->c_str());
      }
      // Deleting the null of the "unset" row does nothing. The checks above are EXPECTs, which do
      // not leave the loop, so the delete is reached after a failed check too.
      delete row.value;
    }
  }
}

// The fields that are not plain text follow different rules: the UUID counts by value, the host by
// name without regard to case, and the mount fields by having been set at all.
TEST_F(TagUpdate, UuidHostAndMountFields) {
  GCL_Status st;
  tbs_uuid_s replica = fresh_uuid();
  RPO_VobRegistryTag tag = stored_tag(st, replica);
  ASSERT_TRUE(st.is_ok());

  RPO_VobRgyTagUpdate update(tag);
  EXPECT_FALSE(update.uuid_modified());
  EXPECT_FALSE(update.host_modified());
  EXPECT_FALSE(update.mount_options_modified());
  EXPECT_FALSE(update.mount_access_modified());

  // An explicit set to the stored UUID is not a modification; what counts is the value, not the
  // call.
  update.set_object(RPO_Uuid(replica));
  EXPECT_FALSE(update.uuid_modified());
  update.set_object(RPO_Uuid(fresh_uuid()));
  EXPECT_TRUE(update.uuid_modified());
  // The original survives both set_object() calls. Only a commit may move it.
  EXPECT_TRUE(update.original_uuid() == RPO_Uuid(replica));

  update.set_host(RPO_Host(S("SERVER")));  // host names compare ignoring case
  EXPECT_FALSE(update.host_modified());
  update.set_host(RPO_Host(S("elsewhere")));
  EXPECT_TRUE(update.host_modified());

  // Setting the mount fields to what they are still counts, and stays so.
  update.set_mount_access(tag.mount_access());
  update.set_mount_options(tag.mount_options());
  EXPECT_TRUE(update.mount_access_modified());
  EXPECT_TRUE(update.mount_options_modified());
  update.update();
  EXPECT_TRUE(update.mount_access_modified());
  EXPECT_TRUE(update.mount_options_modified());
  // Unlike the mount fields, UUID and host are compared with their originals, and the commit has
  // just made those equal to the pending values.
  EXPECT_FALSE(update.uuid_modified());
  EXPECT_FALSE(update.host_modified());
  // The original host has moved from "server" to the committed value, so a later set is compared
  // with "elsewhere".
  EXPECT_STREQ(update.original_host().name().c_str(), "elsewhere");
}

// After set_object() the two updates are independent: giving the object another UUID must not
// change the one the tag update took earlier.
TEST_F(TagUpdate, SetObjectTakesACopyOfTheObjectsUuid) {
  RPO_VobRgyObjUpdate object;
  RPO_Uuid first(fresh_uuid());
  object.set_uuid(first);
  RPO_VobRgyTagUpdate update;
  update.set_object(object);
  object.set_uuid(RPO_Uuid(fresh_uuid()));
  EXPECT_TRUE(update.uuid() == first);
}

TEST_F(TagUpdate, AFreshUpdateIsTheEmptyTagAndSettersGiveItABodyCopiesShare) {
  // A default-constructed update has no body of its own, yet its getters must answer: empty texts,
  // private mount access, nothing modified, and the right entry kind.
  RPO_VobRgyTagUpdate fresh;
  EXPECT_TRUE(fresh.body()->is_null());
  EXPECT_EQ(fresh.name().length(), 0u);
  EXPECT_FALSE(fresh.name_modified() || fresh.comment_modified() || fresh.uuid_modified() ||
               fresh.mount_access_modified() || fresh.region_name_modified());
  EXPECT_TRUE(fresh.mount_access().is_private());
  EXPECT_EQ(fresh.kind(), RGY_KIND_VOB_TAG);

  RPO_VobRgyTagUpdate copy = fresh;  // both on the null body
  // The first setter gives this handle a body of its own. The handle it was copied from stays on
  // the null body and remains empty.
  copy.set_name(S("/vobs/new"));
  EXPECT_FALSE(copy.body()->is_null());
  EXPECT_TRUE(fresh.body()->is_null()) << "the null body is never written";
  // An update made after the write must still be empty. If the setter had written into the null
  // body, the name would show up here.
  EXPECT_EQ(RPO_VobRgyTagUpdate().name().length(), 0u);

  // Once a body exists, copies share it and setters do not split them. A copy taken before the
  // first set is thus independent, while one taken afterwards sees every later change.
  RPO_VobRgyTagUpdate shared = copy;
  shared.set_comment(S("seen by both"));
  EXPECT_STREQ(copy.comment().c_str(), "seen by both");

  GCL_Status st;
  // The status comes in failed on purpose: the getter must reset it to ok, not merely leave it
  // alone.
  st.set(5);
  GCL_String out;
  copy.name(st, out);
  EXPECT_TRUE(st.is_ok());
  EXPECT_STREQ(out.c_str(), "/vobs/new");
}

// Code that only knows tags must see the pending values. The update starts from the empty tag, so
// what is read here cannot come from an original.
TEST_F(TagUpdate, SeenAsATagItAnswersThePendingValues) {
  RPO_VobRgyTagUpdate update;
  update.set_name(S("/vobs/p"));
  update.set_mount_access(RPO_VobMountAccess::PUBLIC);
  const RPO_VobRegistryTag& as_tag = update;
  EXPECT_STREQ(as_tag.name().c_str(), "/vobs/p");
  EXPECT_TRUE(as_tag.mount_access().is_public());
  // A plain tag body built from the update takes over the pending values. No commit is needed
  // first, as update() is not called in this test.
  RPO_VobRegistryTag copy(new RPO_VobRegistryTagRep(as_tag));
  EXPECT_STREQ(copy.name().c_str(), "/vobs/p");
  EXPECT_TRUE(copy.mount_access().is_public());
}

// The entry an update writes, and the key it is checked under, are the
// update's own: pending values where set, originals elsewhere.
TEST_F(TagUpdate, ItsOwnEntryAndKeyCarryThePendingValues) {
  GCL_Status st;
  tbs_uuid_s old_replica = fresh_uuid(), new_replica = fresh_uuid();
  // Each field checked below is given a value different from its original, so an original that
  // slipped into the entry or the key would show.
  RPO_VobRgyTagUpdate update(stored_tag(st, old_replica));
  ASSERT_TRUE(st.is_ok());
  update.set_name(S("/vobs/b"));
  update.set_comment(S("new comment"));
  update.set_host(RPO_Host(S("other")));
  update.set_gpath(S(""));
  update.set_region_name(S("west"));
  update.set_mount_access(RPO_VobMountAccess(S("private")));
  update.set_object(RPO_Uuid(new_replica));
  const RPO_RegistryEntry& entry = update;
  RPO_RgyEntryInfo info(st, RGY_KIND_VOB_TAG);
  entry.rgy_entry_info(st, info);
  ASSERT_TRUE(st.is_ok());
  auto written = rgy_test_support::fields_of(info);
  EXPECT_EQ(written[RGY_KEY_NAME], "/vobs/b");
  EXPECT_EQ(written[RGY_KEY_COMMENT], "new comment");
  EXPECT_EQ(written[RGY_KEY_HOST], "other");
  // An empty global path is not written as an empty text: the "" set above becomes this marker in
  // the entry.
  EXPECT_EQ(written[RGY_KEY_GLOBAL_PATH], "<no-gpath>");
  EXPECT_EQ(written[RGY_KEY_REGION], "west");
  EXPECT_EQ(written[RGY_KEY_MOUNT_ACCESS], "private");
  EXPECT_EQ(written[RGY_KEY_REPLICA_UUID], RPO_Uuid(new_replica).str().c_str());
  // A tag's key is its name plus the replica UUID as secondary value. Both are the pending ones,
  // so after a rename from "/vobs/a" to "/vobs/b" the key already holds "/vobs/b".
  RPO_RegistryEntryKey key = entry.key();
  EXPECT_STREQ(key.value().c_str(), "/vobs/b");
  EXPECT_STREQ(key.secondary_value().c_str(), RPO_Uuid(new_replica).str().c_str());
  // The hash follows the pending replica UUID, not the name, so set_object() changes the hash of a
  // tag update.
  EXPECT_EQ(entry.body()->hash(), RPO_Uuid(new_replica).hash());
  // Nothing pending: the originals.
  RPO_VobRgyTagUpdate unchanged(stored_tag(st, old_replica));
  // A separate entry info, so that nothing the first update wrote can satisfy the checks on the
  // originals.
  RPO_RgyEntryInfo plain(st, RGY_KIND_VOB_TAG);
  unchanged.rgy_entry_info(st, plain);
  EXPECT_EQ(rgy_test_support::fields_of(plain)[RGY_KEY_NAME], "/vobs/a");
  EXPECT_EQ(rgy_test_support::fields_of(plain)[RGY_KEY_MOUNT_ACCESS], "public");
}

class ObjectUpdate : public RpoTest {};

// Checks the modified rule of each field against one shared object, then the attribute list in
// detail: its words, their order and their number all count.
TEST_F(ObjectUpdate, FieldsAndTheAttributeOrder) {
  GCL_Status st;
  tbs_uuid_s replica = fresh_uuid(), family = fresh_uuid();
  RPO_VobRegistryObject object(new RPO_VobRegistryObjectRep);
  {
    // An empty update serves as the builder: set the fields, commit, then copy into a plain object
    // body. The seed ends with this block, so the object has to hold the values by itself.
    RPO_VobRgyObjUpdate seed;
    seed.set_uuid(RPO_Uuid(replica));
    seed.set_family_uuid(RPO_Uuid(family));
    seed.set_hpath(S("/store/a"));
    seed.set_host(RPO_Host(S("server")));
    seed.set_attributes(words({"pvob", "x"}));
    seed.update();
    object = RPO_VobRegistryObject(new RPO_VobRegistryObjectRep(seed));
  }
  // Each row pairs one change with the one question it should affect. The lambdas that capture do
  // so by reference, to the UUIDs the seed was built with.
  struct Row {
    const char* what;
    std::function<void(RPO_VobRgyObjUpdate&)> set;
    std::function<bool(const RPO_VobRgyObjUpdate&)> modified;
    bool expected;
  } rows[] = {
      {"same uuid", [&](RPO_VobRgyObjUpdate& u) { u.set_uuid(RPO_Uuid(replica)); },
       [](const RPO_VobRgyObjUpdate& u) { return u.uuid_modified(); }, false},
      {"other uuid", [](RPO_VobRgyObjUpdate& u) { u.set_uuid(RPO_Uuid(fresh_uuid())); },
       [](const RPO_VobRgyObjUpdate& u) { return u.uuid_modified(); }, true},
      {"same family", [&](RPO_VobRgyObjUpdate& u) { u.set_family_uuid(RPO_Uuid(family)); },
       [](const RPO_VobRgyObjUpdate& u) { return u.family_uuid_modified(); }, false},
      {"other family", [](RPO_VobRgyObjUpdate& u) { u.set_family_uuid(RPO_Uuid(fresh_uuid())); },
       [](const RPO_VobRgyObjUpdate& u) { return u.family_uuid_modified(); }, true},
      {"host case change", [](RPO_VobRgyObjUpdate& u) { u.set_host(RPO_Host(S("Server"))); },
       [](const RPO_VobRgyObjUpdate& u) { return u.host_modified(); }, false},
      {"path case change", [](RPO_VobRgyObjUpdate& u) { u.set_hpath(S("/Store/a")); },
       [](const RPO_VobRgyObjUpdate& u) { return u.hpath_modified(); }, true},
      {"path unset", [](RPO_VobRgyObjUpdate&) {},
       [](const RPO_VobRgyObjUpdate& u) { return u.hpath_modified(); }, false},
      {"same words",
       [](RPO_VobRgyObjUpdate& u) {
         // A different list object with equal words in the same order is no modification.
         u.set_attributes(words({"pvob", "x"}));
       },
       [](const RPO_VobRgyObjUpdate& u) { return u.attributes_modified(); }, false},
      {"other order",
       [](RPO_VobRgyObjUpdate& u) {
         // The same two words swapped count as modified: the lists are compared position by
         // position, not as sets.
         u.set_attributes(words({"x", "pvob"}));
       },
       [](const RPO_VobRgyObjUpdate& u) { return u.attributes_modified(); }, true},
      {"one more",
       [](RPO_VobRgyObjUpdate& u) {
         // Even an empty extra word counts, since the list then has three entries against the
         // original two.
         u.set_attributes(words({"pvob", "x", ""}));
       },
       [](const RPO_VobRgyObjUpdate& u) { return u.attributes_modified(); }, true},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.what);
    RPO_VobRgyObjUpdate update(object);
    row.set(update);
    EXPECT_EQ(row.modified(update), row.expected);
    update.update();
    // Holds for every row, including the one that set nothing: a commit leaves the field
    // unmodified whether or not it had changed.
    EXPECT_FALSE(row.modified(update));
  }

  RPO_VobRgyObjUpdate update(object);
  // Setting attributes replaces the list instead of adding to it: the original has two words, and
  // the getter below must return just this one.
  update.set_attributes(words({"sumvob"}));
  GCL_StringList out(32);
  update.attributes(st, out);
  EXPECT_TRUE(st.is_ok());
  ASSERT_EQ(out.Length(), 1u);
  EXPECT_STREQ(out[0].c_str(), "sumvob");
  // Both questions go by the pending list. The original still contains "pvob", yet isa_pvob()
  // answers false because the pending list has only "sumvob".
  EXPECT_TRUE(update.isa_pwfvob(st));
  EXPECT_FALSE(update.isa_pvob(st));
  update.update();
  // The commit replaces the two original words with the single pending one; the lists are not
  // merged.
  EXPECT_EQ(update.original_attributes().Length(), 1u);
  EXPECT_FALSE(update.attributes_modified());
}

TEST_F(ObjectUpdate, ItsOwnEntryAndKeyCarryThePendingValues) {
  GCL_Status st;
  tbs_uuid_s replica = fresh_uuid(), family = fresh_uuid();
  RPO_VobRgyObjUpdate seed;
  // The seed gets UUIDs of its own that the test does not keep, so the ones checked below can only
  // come from the pending values.
  seed.set_uuid(RPO_Uuid(fresh_uuid()));
  seed.set_family_uuid(RPO_Uuid(fresh_uuid()));
  seed.set_host(RPO_Host(S("server")));
  seed.set_hpath(S("/store/old"));
  seed.update();
  // The committed seed supplies the originals. Attributes are left out of it, so the list written
  // below is purely pending.
  RPO_VobRgyObjUpdate update(RPO_VobRegistryObject(new RPO_VobRegistryObjectRep(seed)));
  update.set_uuid(RPO_Uuid(replica));
  update.set_family_uuid(RPO_Uuid(family));
  update.set_host(RPO_Host(S("other")));
  update.set_hpath(S("/store/new"));
  update.set_attributes(words({"pvob", "x"}));
  const RPO_RegistryEntry& entry = update;
  RPO_RgyEntryInfo info(st, RGY_KIND_VOB_OBJECT);
  entry.rgy_entry_info(st, info);
  ASSERT_TRUE(st.is_ok());
  auto written = rgy_test_support::fields_of(info);
  EXPECT_EQ(written[RGY_KEY_REPLICA_UUID], RPO_Uuid(replica).str().c_str());
  EXPECT_EQ(written[RGY_KEY_FAMILY_UUID], RPO_Uuid(family).str().c_str());
  EXPECT_EQ(written[RGY_KEY_HOST], "other");
  EXPECT_EQ(written[RGY_KEY_HOST_PATH], "/store/new");
  // The word list is written as one text with commas between the words, in the order they were
  // set.
  EXPECT_EQ(written[RGY_KEY_ATTRIBUTES], "pvob,x");
  // An object is keyed and hashed by its replica UUID, so changing the UUID changes the key, while
  // host or path changes do not.
  EXPECT_STREQ(entry.key().value().c_str(), RPO_Uuid(replica).str().c_str());
  EXPECT_EQ(entry.body()->hash(), RPO_Uuid(replica).hash());
}

class RegionUpdate : public RpoTest {};

// Regions follow the same pattern as tags and objects, but the name alone is the key value:
// renaming "east" to "west" makes the update answer under "west".
TEST_F(RegionUpdate, ItsOwnEntryAndKeyCarryThePendingValues) {
  GCL_Status st;
  RPO_VobRegionUpdate seed;
  seed.set_name(S("east"));
  seed.set_comment(S("old"));
  seed.update();
  RPO_VobRegionUpdate update(RPO_VobRegion(new RPO_VobRegionRep(seed)));
  update.set_name(S("west"));
  update.set_comment(S("new"));
  const RPO_RegistryEntry& entry = update;
  RPO_RgyEntryInfo info(st, RGY_KIND_REGION);
  entry.rgy_entry_info(st, info);
  ASSERT_TRUE(st.is_ok());
  auto written = rgy_test_support::fields_of(info);
  EXPECT_EQ(written[RGY_KEY_NAME], "west");
  EXPECT_EQ(written[RGY_KEY_COMMENT], "new");
  EXPECT_STREQ(entry.key().value().c_str(), "west");
}

TEST_F(RegionUpdate, PendingNameAndCommentAndRefusedTagOperations) {
  // As with tags, a new region update sits on the null body until a setter gives it one.
  RPO_VobRegionUpdate update;
  EXPECT_TRUE(update.body()->is_null());
  update.set_name(S("east"));
  update.set_comment(S("c"));
  update.update();
  EXPECT_FALSE(update.name_modified());
  // The earlier commit made "c" the original, so setting it again is no change, while "d" below
  // is. This is the reuse of an update after a commit.
  update.set_comment(S("c"));
  EXPECT_FALSE(update.comment_modified());
  update.set_comment(S("d"));
  EXPECT_TRUE(update.comment_modified());

  GCL_Status st;
  st.set(9);
  GCL_String out;
  update.comment(st, out);
  EXPECT_TRUE(st.is_ok());
  EXPECT_STREQ(out.c_str(), "d");

  // Equal when names and then comments as seen are equal.
  RPO_VobRegionUpdate other;
  // Reaches the same visible state by another route: here "east" is pending over a committed
  // "west", whereas the first update has "east" committed. Equality must look at the visible
  // values and ignore the originals.
  other.set_name(S("west"));
  other.update();
  other.set_name(S("east"));
  other.set_comment(S("d"));
  EXPECT_TRUE(*update.body() == *other.body());
  other.set_comment(S("e"));
  EXPECT_FALSE(*update.body() == *other.body());
  // Only the name enters the hash. Equal bodies have equal names and so hash alike; two regions
  // that differ in the comment alone also share a hash.
  EXPECT_EQ(update.hash(), GCL_String("east").hash());

  // The password matches the one passed to the calls below, so a refusal cannot be put down to a
  // wrong password.
  sim_test::set_registry_password(std::string("secret"));
  RPO_VobRgyTagUpdate tag;
  tag.set_name(S("/vobs/x"));
  RPO_VobRegistryTagList list(32);
  RPO_VobRegistryTag found;
  cached_test::TagRecorder observer(nullptr);
  // The tag and observer operations are refused on a region update, whatever their arguments. The
  // last entry asks the body directly for a tag, instead of going through the handle.
  const std::function<void()> refused[] = {
      [&] { update.create_tag(st, tag, S("secret")); },
      [&] { update.modify_tag(st, tag, S("secret")); },
      [&] { update.remove_tag(st, tag, S("secret")); },
      [&] { update.tag_list(st, list); },
      [&] { update.attach_observer(st, observer); },
      [&] { update.detach_observer(st, observer); },
      [&] { update.body()->tag(st, S("/vobs/x"), found); },
  };
  for (const auto& call : refused) {
    // Cleared before each call, so that the refusal left by the previous one cannot pass for this
    // one's.
    st.set_ok();
    call();
    EXPECT_EQ(st.value(), RPO_E_ACCESS_REFUSED);
  }
  // The refusal has to come before any outside call: no entry was added and no tag privilege was
  // checked, although create_tag() was among the calls.
  EXPECT_EQ(sim_test::calls("rgy_add_entry"), 0);
  EXPECT_EQ(sim_test::calls("mntrpc_chk_tag_priv"), 0);
}

// ---- every getter with a status, on entries and on update bodies ----------

std::string text_of(const GCL_String& v) { return v.c_str(); }
// These overloads turn each value type into text, so that got() can return one type and the tests
// can compare with plain literals.
std::string text_of(const RPO_Uuid& v) { return v.str().c_str(); }
std::string text_of(const RPO_Host& v) { return v.name().c_str(); }
std::string text_of(const RPO_VobMountAccess& v) { return v.str().c_str(); }
// Mount options are turned into text through their stream operator.
std::string text_of(const RPO_VobMountOptions& v) {
  std::ostringstream os;
  os << v;
  return os.str();
}
std::string text_of(const GCL_StringList& v) {
  std::string out;
  // The comma goes before every word but the first: "x" and "y" give "x,y", and an empty list
  // gives an empty text.
  for (unsigned i = 0; i < v.Length(); ++i) out += (i ? "," : "") + std::string(v[i].c_str());
  return out;
}

// Makes the variable a getter copies into. Types with a default constructor use this form; the
// string list needs a constructor argument and has the specialization below, which must be
// declared before got() is instantiated for lists.
template <class T>
T blank() {
  return T();
}
template <>
GCL_StringList blank<GCL_StringList>() {
  return GCL_StringList(32);
}

// The value a getter with a status copies out; the status it left must be
// ok even when it came in failed.
template <class T, class Body, class Declarer>
std::string got(const Body* body, GCL_Status& (Declarer::*getter)(GCL_Status&, T&) const) {
  // The value type is named by the caller, which also selects the overload taking a status and an
  // output. The declaring class is deduced apart from the body's class, because the address of an
  // inherited getter has the base class in its type.
  GCL_Status st;
  st.set(9);
  T out = blank<T>();
  (body->*getter)(st, out);
  EXPECT_TRUE(st.is_ok());
  return text_of(out);
}

class EntryGetters : public RpoTest {};

TEST_F(EntryGetters, TagsAnswerTheirValuesAndUpdatesThePendingOnes) {
  GCL_Status st;
  tbs_uuid_s replica = fresh_uuid(), pending = fresh_uuid();
  RPO_VobRegistryTag tag = stored_tag(st, replica);
  ASSERT_TRUE(st.is_ok());
  typedef RPO_VobRegistryTagRep Tag;
  // The getters are called on the body itself, not through the handle, so this covers the body
  // class's own overloads.
  const Tag* plain = tag.body();
  EXPECT_EQ((got<RPO_Uuid>(plain, &Tag::uuid)), RPO_Uuid(replica).str().c_str());
  EXPECT_EQ((got<GCL_String>(plain, &Tag::name)), "/vobs/a");
  EXPECT_EQ((got<RPO_Host>(plain, &Tag::host)), "server");
  EXPECT_EQ((got<GCL_String>(plain, &Tag::gpath)), "/g");
  EXPECT_EQ((got<GCL_String>(plain, &Tag::comment)), "old comment");
  EXPECT_EQ((got<GCL_String>(plain, &Tag::region_name)), "east");
  EXPECT_EQ((got<RPO_VobMountAccess>(plain, &Tag::mount_access)), "public");
  // Mount options are compared with what the tag's plain getter answers, so both forms of the
  // getter must agree.
  EXPECT_EQ((got<RPO_VobMountOptions>(plain, &Tag::mount_options)), text_of(tag.mount_options()));
  EXPECT_EQ((got<GCL_StringList>(plain, &Tag::attributes)), "");

  // Half the fields pending: those answer pending, the rest the originals.
  RPO_VobRgyTagUpdate update(tag);
  // UUID, host, comment and mount access are made pending; name, global path, region and mount
  // options stay unset and must still come from the tag.
  update.set_object(RPO_Uuid(pending));
  update.set_host(RPO_Host(S("other")));
  update.set_comment(S("new"));
  update.set_mount_access(RPO_VobMountAccess(S("private")));
  typedef RPO_VobRgyTagUpdateRep Upd;
  const Upd* body = update.body();
  EXPECT_EQ((got<RPO_Uuid>(body, &Upd::uuid)), RPO_Uuid(pending).str().c_str());
  EXPECT_EQ((got<GCL_String>(body, &Upd::name)), "/vobs/a");
  EXPECT_EQ((got<RPO_Host>(body, &Upd::host)), "other");
  EXPECT_EQ((got<GCL_String>(body, &Upd::gpath)), "/g");
  EXPECT_EQ((got<GCL_String>(body, &Upd::comment)), "new");
  EXPECT_EQ((got<GCL_String>(body, &Upd::region_name)), "east");
  EXPECT_EQ((got<RPO_VobMountAccess>(body, &Upd::mount_access)), "private");
  EXPECT_EQ((got<RPO_VobMountOptions>(body, &Upd::mount_options)),
            text_of(tag.mount_options()));
}

TEST_F(EntryGetters, ObjectsAndRegionsAnswerTheirValuesAndUpdatesThePendingOnes) {
  tbs_uuid_s replica = fresh_uuid(), family = fresh_uuid(), pending = fresh_uuid();
  // The same builder pattern as above: set, commit, then copy into a plain object body that
  // provides the originals.
  RPO_VobRgyObjUpdate seed;
  seed.set_uuid(RPO_Uuid(replica));
  seed.set_family_uuid(RPO_Uuid(family));
  seed.set_host(RPO_Host(S("server")));
  seed.set_hpath(S("/store/a"));
  seed.set_attributes(words({"pvob"}));
  seed.update();
  RPO_VobRegistryObject object(new RPO_VobRegistryObjectRep(seed));
  typedef RPO_VobRegistryObjectRep Obj;
  const Obj* plain = object.body();
  EXPECT_EQ((got<RPO_Uuid>(plain, &Obj::uuid)), RPO_Uuid(replica).str().c_str());
  EXPECT_EQ((got<RPO_Uuid>(plain, &Obj::family_uuid)), RPO_Uuid(family).str().c_str());
  EXPECT_EQ((got<RPO_Host>(plain, &Obj::host)), "server");
  EXPECT_EQ((got<GCL_String>(plain, &Obj::hpath)), "/store/a");
  EXPECT_EQ((got<GCL_StringList>(plain, &Obj::attributes)), "pvob");

  RPO_VobRgyObjUpdate update(object);
  // First round: only family UUID and path are pending, so the other three getters must fall back
  // to the originals.
  update.set_family_uuid(RPO_Uuid(pending));
  update.set_hpath(S("/store/b"));
  typedef RPO_VobRgyObjUpdateRep Upd;
  const Upd* body = update.body();
  EXPECT_EQ((got<RPO_Uuid>(body, &Upd::uuid)), RPO_Uuid(replica).str().c_str());
  EXPECT_EQ((got<RPO_Uuid>(body, &Upd::family_uuid)), RPO_Uuid(pending).str().c_str());
  EXPECT_EQ((got<RPO_Host>(body, &Upd::host)), "server");
  EXPECT_EQ((got<GCL_String>(body, &Upd::hpath)), "/store/b");
  EXPECT_EQ((got<GCL_StringList>(body, &Upd::attributes)), "pvob");
  // Second round: the remaining three fields. The body pointer was taken before these setters, and
  // reading through it shows that they write into the existing body rather than replace it.
  update.set_uuid(RPO_Uuid(pending));
  update.set_host(RPO_Host(S("other")));
  update.set_attributes(words({"x", "y"}));
  EXPECT_EQ((got<RPO_Uuid>(body, &Upd::uuid)), RPO_Uuid(pending).str().c_str());
  EXPECT_EQ((got<RPO_Host>(body, &Upd::host)), "other");
  EXPECT_EQ((got<GCL_StringList>(body, &Upd::attributes)), "x,y");

  RPO_VobRegionUpdate seed_region;
  seed_region.set_name(S("east"));
  seed_region.set_comment(S("old"));
  seed_region.update();
  RPO_VobRegion region(new RPO_VobRegionRep(seed_region));
  // The status getters are named through RPO_RegionRep, and the region's body is read through a
  // pointer to that type.
  typedef RPO_RegionRep Reg;
  const Reg* plain_region = region.body();
  EXPECT_EQ((got<GCL_String>(plain_region, &Reg::name)), "east");
  EXPECT_EQ((got<GCL_String>(plain_region, &Reg::comment)), "old");
  RPO_VobRegionUpdate region_update(region);
  // Only the comment is pending, so the name has to come from the original region while the
  // comment answers "new".
  region_update.set_comment(S("new"));
  typedef RPO_VobRegionUpdateRep RUpd;
  EXPECT_EQ((got<GCL_String>(region_update.body(), &RUpd::name)), "east");
  EXPECT_EQ((got<GCL_String>(region_update.body(), &RUpd::comment)), "new");
}

}  // namespace
