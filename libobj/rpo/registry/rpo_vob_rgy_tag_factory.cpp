// RPO_VobRgyTagFactory: the VOB tags of one region, cached by name.
#include "rpo_vob_rgy_tag_factory.h"

#include "gcl_imsg_redirect.h"
#include "imsg.h"
#include "rpo_msg_tables.h"
#include "rpo_rgy_replace.h"
#include "rpo_status_codes.h"

namespace {

// A plain tag body with the values the update answers (pending, else
// original), as the cache keeps it.
RPO_VobRegistryTag as_tag(const RPO_VobRgyTagUpdate& update) {
  // The tag body's copying constructor reads through the update's accessors and starts with no
  // mount record.
  return RPO_VobRegistryTag(new RPO_VobRegistryTagRep(update));
}

// A plain tag body with the update's original values.
RPO_VobRegistryTag original_tag(const RPO_VobRgyTagUpdate& update) {
  // Works through a second update: each original is set as its pending value, and as_tag then
  // flattens them. An update changing the comment from x to y gives a tag with comment x.
  RPO_VobRgyTagUpdate original;
  original.set_object(update.original_uuid());
  original.set_name(update.original_name());
  original.set_comment(update.original_comment());
  original.set_host(update.original_host());
  original.set_gpath(update.original_gpath());
  original.set_mount_options(update.original_mount_options());
  original.set_mount_access(update.original_mount_access());
  original.set_region_name(update.original_region_name());
  original.body()->set_attributes(update.attributes());
  return as_tag(original);
}

}  // namespace

// Serves a single region, fixed here and passed with the registry changes below. The cache can be
// keyed by name alone for that reason. The factory owns m_cache and frees it in the destructor.
RPO_VobRgyTagFactory::RPO_VobRgyTagFactory(const GCL_String& region_name)
    : RPO_RgyFactory(RGY_KIND_VOB_TAG, RGY_KEY_NAME),
      m_region_name(region_name),
      m_cache(new RPO_VobRgyTagCache) {}

RPO_VobRgyTagFactory::RPO_VobRgyTagFactory(const RPO_VobRgyTagFactory& other)
    : RPO_RgyFactory(RGY_KIND_VOB_TAG, RGY_KEY_NAME),
      m_region_name(other.m_region_name),
      m_cache(rpo_rgy::copy_cache(other.m_cache)) {}

RPO_VobRgyTagFactory& RPO_VobRgyTagFactory::operator=(const RPO_VobRgyTagFactory& other) {
  if (this == &other) return *this;
  // The region name changes in the same callback as the base, since cached tags only make sense
  // with the region they came from.
  rpo_rgy::assign_with_cache(m_cache, other.m_cache, [&] {
    RPO_RgyFactory::operator=(other);
    m_region_name = other.m_region_name;
  });
  return *this;
}

RPO_VobRgyTagFactory::~RPO_VobRgyTagFactory() { delete m_cache; }

// Points into m_region_name, so the pointer is good only until the factory is assigned to or
// destroyed.
const char* RPO_VobRgyTagFactory::region_name() const { return m_region_name.c_str(); }

GCL_Status& RPO_VobRgyTagFactory::find(GCL_Status& st, const GCL_String& name,
                                       RPO_VobRegistryTag& out, bool ask_registry) const {
  // The cast is needed because the shared helper takes a non-const factory, even for a lookup.
  return rpo_rgy::find(const_cast<RPO_VobRgyTagFactory&>(*this), *m_cache, st, name, out,
                       ask_registry);
}

GCL_Status& RPO_VobRgyTagFactory::list(GCL_Status& st, RPO_VobRegistryTagList& out) const {
  return rpo_rgy::list(const_cast<RPO_VobRgyTagFactory&>(*this), *m_cache, st, out);
}

GCL_Status& RPO_VobRgyTagFactory::create(GCL_Status& st, RPO_VobRgyTagUpdate& update) {
  // Overrides whatever region the caller had set: a tag is created in this factory's region.
  update.set_region_name(m_region_name);
  add_registry_entry(st, update);
  if (!st.is_ok()) return st.must_check();
  // Flattened into its own body before the commit; the cache gets this tag, not the caller's
  // update.
  RPO_VobRegistryTag tag = as_tag(update);
  update.update();
  add_cache_entry(st, tag);
  return st.must_check();
}

GCL_Status& RPO_VobRgyTagFactory::modify(GCL_Status& st, RPO_VobRgyTagUpdate& update) {
  GCL_ImsgRedirect redirect(st);
  // The name is the key of the cache and of the registry lookup, so a rename is refused before
  // anything is written. Changing the tag vob1 to vob2 stops here; setting vob1 again goes on.
  if (update.name_modified()) {
    imsg_print(IMSG_ERROR, &_rpo_registry_rpo_msg_table, RPO_REGISTRY_MSG_TAG_RENAME,
               update.original_name().c_str(), update.name().c_str());
    st.set(RPO_E_WRONG_KIND);
    return st;
  }
  // A failed replace returns before the cache and the update are touched, so the pending values
  // remain pending.
  if (!rpo_rgy::replace(*this, st, region_name(), RGY_KEY_NAME, update.name(), update,
                        original_tag(update), "VOB tag", update.original_name()))
    return st.must_check();
  RPO_VobRegistryTag cached;
  // Fetches the tag by its unchanged name, with the registry allowed to answer, to get a handle to
  // bring up to date.
  find(st, update.name(), cached, true);
  if (!st.is_ok()) return st.must_check();
  cached.update(update);
  // Last, so that the update's originals become the new values only after the cached tag took
  // them.
  update.update();
  return st.must_check();
}

GCL_Status& RPO_VobRgyTagFactory::remove(GCL_Status& st, const RPO_VobRegistryTag& tag) {
  // The region goes along with the name, as the name is the key only within a region.
  int rc =
      rgy_remove_by_string(RGY_KIND_VOB_TAG, 0, region_name(), RGY_KEY_NAME, tag.name().c_str());
  if (rc != 0) {
    st.set(rc);
    return st;
  }
  // Reached only when the registry removal succeeded; until then the tag stays cached.
  remove_cache_entry(st, tag);
  return st.must_check();
}

void RPO_VobRgyTagFactory::flush_cache() { clear_cache(); }

void RPO_VobRgyTagFactory::clear_cache() {
  m_cache->Clear();
  forget_unreadable();
  // Marks the emptied cache as not loaded, so it is not mistaken for a region without tags.
  m_rebuild_cache = true;
}

void RPO_VobRgyTagFactory::construct_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry,
                                           RPO_RegistryEntry& out) {
  // Parses the raw entry into a tag and stores it in the caller's generic handle; how the parsing
  // went is told by the status.
  out = RPO_VobRegistryTag(st, entry);
}

void RPO_VobRgyTagFactory::add_cache_entry(GCL_Status& st, const RPO_RegistryEntry& entry) {
  // The conversion checks the kind: an entry that is not a VOB tag sets RPO_E_FAILED and is not
  // bound.
  RPO_VobRegistryTag tag(st, entry);
  if (st.is_ok()) m_cache->Bind(tag.name(), tag);
}

void RPO_VobRgyTagFactory::remove_cache_entry(GCL_Status& st, const RPO_RegistryEntry& entry) {
  RPO_VobRegistryTag tag(st, entry);
  // An entry of another kind leaves the cache alone, with the failure in the status.
  if (!st.is_ok()) return;
  m_cache->Unbind(tag.name());
  // A name noted as unreadable is forgotten too, so a new tag of that name starts without the old
  // note.
  forget_unreadable(tag.name());
}
