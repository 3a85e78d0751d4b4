// RPO_VobRegionFactory: the regions, cached by name.
#include "rpo_vob_region_factory.h"

#include "gcl_imsg_redirect.h"
#include "imsg.h"
#include "rpo_msg_tables.h"
#include "rpo_rgy_replace.h"
#include "rpo_status_codes.h"

namespace {

// A plain region body with the values the update answers.
RPO_VobRegion as_region(const RPO_VobRegionUpdate& update) {
  return RPO_VobRegion(new RPO_VobRegionRep(update));
}

// A plain region body with the update's original values.
RPO_VobRegion original_region(const RPO_VobRegionUpdate& update) {
  RPO_VobRegionUpdate original;
  original.set_name(update.original_name());
  original.set_comment(update.original_comment());
  // The attributes have no separate original value here, so the entry to put back takes the ones
  // the update answers.
  original.body()->set_attributes(update.attributes());
  return as_region(original);
}

}  // namespace

// The factory owns m_cache through a plain pointer. Both constructors allocate it and the
// destructor deletes it, which is why the methods use it without a null test.
RPO_VobRegionFactory::RPO_VobRegionFactory()
    : RPO_RgyFactory(RGY_KIND_REGION, RGY_KEY_NAME), m_cache(new RPO_VobRegionCache) {}

// The base part is made anew from the kind and key rather than copied, so the cached regions are
// all that is taken over from other.
RPO_VobRegionFactory::RPO_VobRegionFactory(const RPO_VobRegionFactory& other)
    : RPO_RgyFactory(RGY_KIND_REGION, RGY_KEY_NAME), m_cache(rpo_rgy::copy_cache(other.m_cache)) {}

RPO_VobRegionFactory& RPO_VobRegionFactory::operator=(const RPO_VobRegionFactory& other) {
  // Without this test a self-assignment would copy the whole cache only to put it in place of an
  // equal one.
  if (this == &other) return *this;
  rpo_rgy::assign_with_cache(m_cache, other.m_cache, [&] { RPO_RgyFactory::operator=(other); });
  return *this;
}

RPO_VobRegionFactory::~RPO_VobRegionFactory() { delete m_cache; }

GCL_Status& RPO_VobRegionFactory::find(GCL_Status& st, const GCL_String& name, RPO_VobRegion& out,
                                       bool ask_registry) const {
  // The cast is needed because a const lookup may still fill the cache: the shared find calls
  // build_cache when a rebuild is waiting.
  return rpo_rgy::find(const_cast<RPO_VobRegionFactory&>(*this), *m_cache, st, name, out,
                       ask_registry);
}

GCL_Status& RPO_VobRegionFactory::list(GCL_Status& st, RPO_VobRegionList& out) const {
  return rpo_rgy::list(const_cast<RPO_VobRegionFactory&>(*this), *m_cache, st, out);
}

GCL_Status& RPO_VobRegionFactory::create(GCL_Status& st, RPO_VobRegionUpdate& update) {
  add_registry_entry(st, update);
  if (!st.is_ok()) return st.must_check();
  // The cache gets a body of its own, so later edits of the caller's update do not reach the
  // cached region.
  RPO_VobRegion region = as_region(update);
  // Committed only once the registry has taken the entry. After a failed add the early return
  // leaves the pending values pending.
  update.update();
  add_cache_entry(st, region);
  return st.must_check();
}

GCL_Status& RPO_VobRegionFactory::modify(GCL_Status& st, RPO_VobRegionUpdate& update) {
  GCL_ImsgRedirect redirect(st);
  // The name is the key that the entry is stored and cached by, so a rename is turned away before
  // the registry is touched.
  if (update.name_modified()) {
    imsg_print(IMSG_ERROR, &_rpo_registry_rpo_msg_table, RPO_REGISTRY_MSG_REGION_RENAME,
               update.original_name().c_str(), update.name().c_str());
    st.set(RPO_E_WRONG_KIND);
    return st;
  }
  // The entry is searched by update.name(), which still names the old entry because a changed name
  // was refused above. original_region supplies what is added back when the add of the update
  // fails.
  if (!rpo_rgy::replace(*this, st, nullptr, RGY_KEY_NAME, update.name(), update,
                        original_region(update), "region", update.original_name()))
    return st.must_check();
  RPO_VobRegion cached;
  // A region that the cache lacks is asked of the registry, which holds the changed entry by now.
  find(st, update.name(), cached, true);
  if (!st.is_ok()) return st.must_check();
  cached.update(update);
  update.update();
  return st.must_check();
}

GCL_Status& RPO_VobRegionFactory::remove(GCL_Status& st, const RPO_VobRegion& region) {
  GCL_ImsgRedirect redirect(st);
  int rc = rgy_remove_by_string(RGY_KIND_REGION, 0, nullptr, RGY_KEY_NAME, region.name().c_str());
  if (rc != 0) {
    st.set(rc);
    return st;
  }
  // The cache follows only after the registry has removed the entry, so a failed removal leaves
  // the region where finds expect it.
  remove_cache_entry(st, region);
  return st.must_check();
}

void RPO_VobRegionFactory::flush_cache(FlushCacheDepth depth) {
  // A deep flush also empties the tag caches of the cached regions. It has to come before
  // clear_cache, which drops the handles that lead to them.
  if (depth == DEEP) {
    for (unsigned b = 0; b < m_cache->NumberOfBuckets(); ++b)
      for (unsigned i = 0; i < m_cache->Length(b); ++i) {
        RPO_VobRegion region = m_cache->ValueAt(b, i);
        region.flush_cache();
      }
  }
  clear_cache();
}

GCL_Status& RPO_VobRegionFactory::default_region(GCL_Status& st, RPO_VobRegion& out) const {
  GCL_ImsgRedirect redirect(st);
  const char* name = nullptr;
  int rc = rgy_get_default_region(&name);
  if (rc != 0) {
    st.set(rc);
    // Reset on failure, so that a region left in out from an earlier call is not taken for the
    // default one.
    out = RPO_VobRegion();
    return st;
  }
  out = RPO_VobRegion();  // a region that is not found leaves it null
  return find(st, GCL_String(name), out, true);
}

void RPO_VobRegionFactory::clear_cache() {
  // These three steps belong together. An empty cache without the rebuild flag would read as a
  // registry with no regions, and an unreadable list left over would answer finds with failures of
  // an earlier fill.
  m_cache->Clear();
  forget_unreadable();
  m_rebuild_cache = true;
}

void RPO_VobRegionFactory::construct_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry,
                                           RPO_RegistryEntry& out) {
  out = RPO_VobRegion(st, entry);
}

void RPO_VobRegionFactory::add_cache_entry(GCL_Status& st, const RPO_RegistryEntry& entry) {
  // The converting constructor refuses an entry of another kind or without a VOB region body, and
  // then nothing is bound. It also sets st to ok on success, replacing what st held.
  RPO_VobRegion region(st, entry);
  if (st.is_ok()) m_cache->Bind(region.name(), region);
}

void RPO_VobRegionFactory::remove_cache_entry(GCL_Status& st, const RPO_RegistryEntry& entry) {
  RPO_VobRegion region(st, entry);
  if (!st.is_ok()) return;
  m_cache->Unbind(region.name());
  // The name must leave the unreadable list as well, or a find for the removed region could be
  // answered with its old read failure.
  forget_unreadable(region.name());
}
