// The registry's entries, their updates and factories (RPO_VobRegistryTag,
// RPO_VobRegistryObject and RPO_VobRegion over RPO_RegistryEntryRep and its
// subclasses; RPO_VobRgyTagUpdate, RPO_VobRgyObjUpdate, RPO_VobRegionUpdate;
// RPO_VobRegionFactory, RPO_VobRgyTagFactory, RPO_VobRgyObjFactory over
// RPO_RgyFactory, with their caches): a body updated from another, a
// commit of pending values and a factory's assignment, with each allocation
// failing in turn, leave the object whole, as it was or as the operation
// makes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cached_registry_support.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_vob_mount_options.h"
#include "rpo_vob_region_factory.h"
#include "rpo_vob_region_rep.h"
#include "rpo_vob_region_update.h"
#include "rpo_vob_registry_object_rep.h"
#include "rpo_vob_registry_tag_rep.h"
#include "rpo_vob_rgy_obj_factory.h"
#include "rpo_vob_rgy_obj_update.h"
#include "rpo_vob_rgy_tag_factory.h"
#include "rpo_vob_rgy_tag_update.h"
#include "support/failure_sweep.h"

// Named, so that its helpers keep apart from those of the sources compiled
// beside it.
namespace rpo_registry_failure_sweep {

using rpo_test::S;
using velo_test::sweep_failures;

// Each object is rendered as one line of text by a state_of overload, so that a half-finished
// change shows up as a line that is neither the old nor the new one. Each sweep_failures call gets
// a function that makes a target, the operation to try on it, and such a renderer. The three tests
// sweep an update from another object, the commit of pending values, and the assignment of a
// factory. Source objects are built before the sweep that uses them and captured by reference, so
// they must outlive it.
std::string text(const GCL_String& s) { return std::string(s.c_str(), s.length()); }

// A comma follows every word, so an empty list, "[]", differs from a list with one empty word,
// "[,]".
std::string words_of(const GCL_StringList& list) {
  std::string s = "[";
  for (unsigned k = 0; k < list.Length(); ++k) s += text(list[k]) + ",";
  return s + "]";
}

// Options are compared through the text that scribe writes for them, since that text can join the
// rest of the state line.
std::string options_of(const RPO_VobMountOptions& options) {
  GCL_Status st;
  GCL_String written;
  options.scribe(st, written);
  return text(written);
}

// The first byte carries n, so values from 0 to 255 give distinct uuids. The last byte is fixed
// and nonzero, so even uuid_of(0) is not all zeros.
RPO_Uuid uuid_of(int n) {
  tbs_uuid_s raw{};
  raw.bytes[0] = uint8_t(n);
  raw.bytes[15] = 0x42;
  return RPO_Uuid(raw);
}

GCL_StringList words(std::initializer_list<const char*> items) {
  GCL_StringList list(2);
  for (const char* item : items) list.Append(S(item));
  return list;
}

// ---- entries updated from others ----

std::string state_of(const RPO_VobRegistryTag& t) {
  return text(t.uuid().str()) + " " + text(t.name()) + " " + text(t.comment()) + " " +
         text(t.gpath()) + " " + text(t.region_name()) + " " + words_of(t.attributes()) + " " +
         options_of(t.mount_options()) + " " + text(t.mount_access().str());
}

// Everything follows from n: tag 1 gets "east" and public access, tag 2 "west" and private. Two
// tags with different parity therefore differ in each field set from n, and a field left behind by
// an update can be seen.
RPO_VobRegistryTag tag(int n, const char* options, std::initializer_list<const char*> attributes) {
  RPO_VobRgyTagUpdate u;
  u.set_object(uuid_of(n));
  u.set_name(S(("/vobs/tag" + std::to_string(n)).c_str()));
  u.set_comment(S(("comment " + std::to_string(n)).c_str()));
  u.set_gpath(S(("/gpath/" + std::to_string(n)).c_str()));
  u.set_region_name(S(n % 2 ? "east" : "west"));
  u.set_mount_options(RPO_VobMountOptions(S(options), RPO_VobMountOptions::Explicit()));
  u.set_mount_access(n % 2 ? RPO_VobMountAccess::PUBLIC : RPO_VobMountAccess::PRIVATE);
  RPO_VobRegistryTag made(new RPO_VobRegistryTagRep(u));
  // Attributes are set on the finished body, after it has been built from the update's other
  // values.
  made.body()->set_attributes(words(attributes));
  return made;
}

// What a factory holds, read without asking the registry.
template <class Factory, class Key>
std::string cached_of(const Factory& f, const Key& key) {
  // Gives texts such as "kept partial 2 cached, the one asked for", so flags, size and one chosen
  // key are compared together.
  return std::string(f.rebuild_cache() ? "rebuild" : "kept") +
         (f.fill_whole() ? " whole " : " partial ") + std::to_string(f.cache().Extent()) +
         " cached" + (f.cache().IsBound(key) ? ", the one asked for" : "");
}

std::string state_of(const RPO_VobRegistryObject& o) {
  return text(o.uuid().str()) + " " + text(o.family_uuid().str()) + " " + text(o.hpath()) + " " +
         words_of(o.attributes());
}

std::string state_of(const RPO_VobRegion& r) {
  return text(r.uuid().str()) + " " + text(r.name()) + " " + text(r.comment()) + " " +
         words_of(r.attributes());
}

std::string state_of(const RPO_VobRgyTagUpdate& u) {
  // Original values stand left of the bar and current ones right, so a commit that moved only some
  // of them shows. The cast picks the overload for the base type; without it this function would
  // call itself without end.
  return text(u.original_name()) + " " + text(u.original_comment()) + " " +
         options_of(u.original_mount_options()) + " " + text(u.original_mount_access().str()) +
         " | " + state_of(static_cast<const RPO_VobRegistryTag&>(u));
}

std::string state_of(const RPO_VobRgyObjUpdate& u) {
  // Unlike for tags, the attributes also have an original value here, so they appear on both sides
  // of the bar.
  return text(u.original_uuid().str()) + " " + text(u.original_family_uuid().str()) + " " +
         text(u.original_hpath()) + " " + words_of(u.original_attributes()) + " | " +
         state_of(static_cast<const RPO_VobRegistryObject&>(u));
}

// "west" is among the names looked up in the source factory, while the target has looked up none,
// so the text tells the two apart.
std::string state_of(const RPO_VobRegionFactory& f) { return cached_of(f, S("west")); }

std::string state_of(const RPO_VobRgyTagFactory& f) {
  // The region name comes first because source and target serve different regions: a cache taken
  // over without its region, or the reverse, would show.
  return std::string(f.region_name()) + " " + cached_of(f, S("/vobs/b"));
}

class RpoRegistryFailureSweep : public RpoTest {};

TEST_F(RpoRegistryFailureSweep, EntriesUpdatedFromOthers) {
  // The source has three attributes and longer options than the target's single attribute and
  // "soft", so the update has to replace short values by longer ones.
  const RPO_VobRegistryTag their_tag = tag(2, "ro,poolmap=a:b;c:d", {"x", "y", "z"});
  // The first lambda returns a new tag on each call, so an attempt need not start from what an
  // earlier failure left.
  sweep_failures<RPO_VobRegistryTag>(
      {{"tag", [] { return std::make_unique<RPO_VobRegistryTag>(tag(1, "soft", {"a"})); },
        [&](RPO_VobRegistryTag& x) { x.update(their_tag); }}},
      state_of);

  const auto object = [](int n, std::initializer_list<const char*> attributes) {
    RPO_VobRgyObjUpdate u;
    u.set_uuid(uuid_of(n));
    // The offset keeps the two uuids of an object apart: object 1 has 1 and 101, object 2 has 2
    // and 102.
    u.set_family_uuid(uuid_of(100 + n));
    u.set_hpath(S(("/hpath/" + std::to_string(n)).c_str()));
    u.set_attributes(words(attributes));
    return RPO_VobRegistryObject(new RPO_VobRegistryObjectRep(u));
  };
  const RPO_VobRegistryObject their_object = object(2, {"x", "y", "z"});
  sweep_failures<RPO_VobRegistryObject>(
      {{"object", [&] { return std::make_unique<RPO_VobRegistryObject>(object(1, {"a"})); },
        [&](RPO_VobRegistryObject& x) { x.update(their_object); }}},
      state_of);

  const auto region = [](int n, std::initializer_list<const char*> attributes) {
    RPO_VobRegionUpdate u;
    u.set_name(S(("region" + std::to_string(n)).c_str()));
    u.set_comment(S(("comment " + std::to_string(n)).c_str()));
    RPO_VobRegion made(new RPO_VobRegionRep(u));
    // As for tags, the attributes go onto the finished body, while the object above receives them
    // through its update.
    made.body()->set_attributes(words(attributes));
    return made;
  };
  const RPO_VobRegion their_region = region(2, {"x", "y", "z"});
  sweep_failures<RPO_VobRegion>(
      {{"region", [&] { return std::make_unique<RPO_VobRegion>(region(1, {"a"})); },
        [&](RPO_VobRegion& x) { x.update(their_region); }}},
      state_of);
}

// ---- pending values committed ----

TEST_F(RpoRegistryFailureSweep, UpdatesCommitted) {
  const auto tag_update = [] {
    // The update starts from tag 1, and the setters then change name, comment, options and access,
    // so each of these has a pending value that differs from its original.
    auto u = std::make_unique<RPO_VobRgyTagUpdate>(tag(1, "soft", {"a"}));
    u->set_name(S("/vobs/renamed"));
    u->set_comment(S("new comment"));
    u->set_mount_options(
        RPO_VobMountOptions(S("ro,poolmap=a:b;c:d;e:f"), RPO_VobMountOptions::Explicit()));
    u->set_mount_access(RPO_VobMountAccess::PRIVATE);
    return u;
  };
  // Without an argument, update() commits the object's own pending values; the earlier test passes
  // another object to copy from.
  sweep_failures<RPO_VobRgyTagUpdate>(
      {{"tag", tag_update, [](RPO_VobRgyTagUpdate& x) { x.update(); }}}, state_of);

  const auto object_update = [] {
    RPO_VobRgyObjUpdate seed;
    seed.set_uuid(uuid_of(1));
    seed.set_hpath(S("/hpath/1"));
    seed.set_attributes(words({"a"}));
    // The update is made from an object that holds the seed's values. The setters below then
    // change uuid, family, path and attributes, so the commit has all four to carry over.
    auto u = std::make_unique<RPO_VobRgyObjUpdate>(
        RPO_VobRegistryObject(new RPO_VobRegistryObjectRep(seed)));
    u->set_uuid(uuid_of(5));
    u->set_family_uuid(uuid_of(6));
    u->set_hpath(S("/hpath/5"));
    u->set_attributes(words({"x", "y", "z"}));
    return u;
  };
  sweep_failures<RPO_VobRgyObjUpdate>(
      {{"object", object_update, [](RPO_VobRgyObjUpdate& x) { x.update(); }}}, state_of);
}

// ---- factories and their caches ----

TEST_F(RpoRegistryFailureSweep, Factories) {
  // The entries must be in the registry before the factories look them up, since those lookups are
  // what fill the source caches.
  for (const char* name : {"east", "west", "north"}) cached_test::seed_region(name);
  cached_test::seed_tag("/vobs/a", "east");
  cached_test::seed_tag("/vobs/b", "east");
  GCL_Status st;

  RPO_VobRegionFactory regions;
  RPO_VobRegion found;
  // Fills the source cache before the sweep. Assigning from an unused factory would leave nothing
  // to copy.
  for (const char* name : {"east", "west", "north"}) regions.find(st, S(name), found, true);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  sweep_failures<RPO_VobRegionFactory>(
      {{"region factory", [] { return std::make_unique<RPO_VobRegionFactory>(); },
        [&](RPO_VobRegionFactory& x) { x = regions; }}},
      state_of);

  RPO_VobRgyTagFactory tags(S("east"));
  RPO_VobRegistryTag a_tag;
  for (const char* name : {"/vobs/a", "/vobs/b"}) tags.find(st, S(name), a_tag, true);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // The target is made for "west" and the source for "east", so the assignment must replace the
  // region along with the cache.
  sweep_failures<RPO_VobRgyTagFactory>(
      {{"tag factory", [] { return std::make_unique<RPO_VobRgyTagFactory>(S("west")); },
        [&](RPO_VobRgyTagFactory& x) { x = tags; }}},
      state_of);

  const tbs_uuid_s replica = rgy_test_support::fresh_uuid();
  cached_test::seed_object(replica);
  RPO_VobRgyObjFactory objects;
  RPO_VobRegistryObject an_object;
  objects.find(st, RPO_Uuid(replica), an_object, true);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // This factory needs its own lambda, because the key to look for is the replica uuid made in
  // this test, which a free state_of could not know.
  sweep_failures<RPO_VobRgyObjFactory>(
      {{"object factory", [] { return std::make_unique<RPO_VobRgyObjFactory>(); },
        [&](RPO_VobRgyObjFactory& x) { x = objects; }}},
      [&](const RPO_VobRgyObjFactory& f) { return cached_of(f, RPO_Uuid(replica)); });
}

}  // namespace rpo_registry_failure_sweep
