// RPO_VobRegionRep: a region with its VOB tags and the public-tag rule.
#include "rpo_vob_region_rep.h"

#include <cstring>

#include "gcl_imsg_redirect.h"
#include "mntrpc.h"
#include "rpo_body_equal.h"
#include "rpo_notify.h"
#include "rpo_null_instance.h"
#include "rpo_rgy_cursor.h"
#include "rpo_rgy_entry_array.h"
#include "rpo_status_codes.h"
#include "rpo_vob_region.h"

// Keeps a region together with its tags and guards changes to them. Lookups go to a tag factory
// made for the region's name, while create, modify and remove pass may_change first, then the
// factory, then the attached observers. A password is demanded when the tag is public by the
// caller's account or by the registry's. Observers hear of a change only after it succeeded, and
// force_remove_tag leaves out the password step but still tells them.
RPO_VobRegionRep* RPO_VobRegionRep::m_null_instance = nullptr;

RPO_VobRegionRep* RPO_VobRegionRep::null_instance() { return rpo_null_instance(m_null_instance); }

RPO_VobRegionRep::RPO_VobRegionRep() : m_factory(nullptr), m_observers(nullptr) {}

// Takes over the region's fields only. The copy starts without a tag factory, and the observers of
// other are not told of its changes.
RPO_VobRegionRep::RPO_VobRegionRep(const RPO_VobRegion& other)
    : RPO_RegionRep(other), m_factory(nullptr), m_observers(nullptr) {}

RPO_VobRegionRep::RPO_VobRegionRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry)
    : RPO_RegionRep(st, entry), m_factory(nullptr), m_observers(nullptr) {
  // The base constructor has read the entry by now, so name() can be given to the tag factory.
  m_factory = new RPO_VobRgyTagFactory(name());
}

RPO_VobRegionRep::~RPO_VobRegionRep() {
  delete m_factory;
  delete m_observers;
}

bool RPO_VobRegionRep::is_null() const { return this == m_null_instance; }

// Regions are equal by name alone; comment and tags do not count. A body that is not a region
// compares unequal.
bool RPO_VobRegionRep::operator==(const GCL_Body* other) const {
  const RPO_RegionRep* o = rpo_other_body<RPO_RegionRep>(other);
  return o && name().compare(o->name()) == 0;
}

bool RPO_VobRegionRep::operator==(const RPO_VobRegionRep& other) const {
  return name().compare(other.name()) == 0;
}

RPO_VobRgyTagFactory& RPO_VobRegionRep::factory() {
  if (!m_factory) m_factory = new RPO_VobRgyTagFactory(name());
  return *m_factory;
}

const RPO_VobRgyTagFactory& RPO_VobRegionRep::factory() const {
  // Assigned from a const method, so m_factory has to be mutable: making the factory late does not
  // count as changing the region.
  if (!m_factory) m_factory = new RPO_VobRgyTagFactory(name());
  return *m_factory;
}

GCL_Status& RPO_VobRegionRep::tag(GCL_Status& st, const GCL_String& name, RPO_VobRegistryTag& out,
                                  bool ask_registry) const {
  return factory().find(st, name, out, ask_registry);
}

GCL_Status& RPO_VobRegionRep::tag_list(GCL_Status& st, RPO_VobRegistryTagList& out) const {
  return factory().list(st, out);
}

// Asks the registry itself, past the tag cache, whether an entry under that name in this region
// has public mount access. False has two meanings, not public or not known, so the caller must
// look at st before using it.
bool RPO_VobRegionRep::registry_says_public(GCL_Status& st, const GCL_String& name) const {
  GCL_ImsgRedirect redirect(st);
  RPO_RgyCursor cursor;
  RPO_RgyEntryArray entries(2);
  int count = 0;
  int rc =
      rgy_findbystring_entry(RGY_KIND_VOB_TAG, 0, factory().region_name(), RGY_KEY_NAME,
                             name.c_str(), cursor.handle(), entries.size(), entries.data(), &count);
  // A name that is not found is no failure: there is no entry to look at and the answer is not
  // public.
  if (rc != 0 && rc != RGY_NOT_FOUND) {
    st.set(rc);
    return false;
  }
  // One public entry decides the answer. With a private and a public entry under the same name the
  // result is true.
  for (int i = 0; i < count; ++i) {
    const char* access = nullptr;
    int read = rgy_getstring_from_entry_const(entries[i], RGY_KEY_MOUNT_ACCESS, &access);
    // No field is a private tag; a field that cannot be read may be public.
    if (read == RGY_NOT_FOUND) continue;
    if (read != 0) {
      st.set(read);
      return false;
    }
    if (access && RPO_VobMountAccess(GCL_String(access)).is_public()) return true;
  }
  st.set_ok();
  return false;
}

// Decides whether a tag change may go ahead; st is set only when the answer is no. For example, a
// REMOVE with a tag that the caller calls private, while the registry holds it as public, turns
// is_public true, and with an empty password it ends in RPO_E_ACCESS_REFUSED. A CREATE is judged
// by the caller's word alone.
bool RPO_VobRegionRep::may_change(GCL_Status& st, Change change, const RPO_VobRegistryTag& tag,
                                  bool is_public, const GCL_String& password) const {
  // What the caller hands in may be stale or made up: before a change that
  // does not look public, ask the registry what it holds under that name.
  if (!is_public && change != CREATE) {
    // The lookup has its own status, so its ok does not overwrite st. Its failure is passed on and
    // stops the change, since the tag may be public.
    GCL_Status looked;
    is_public = registry_says_public(looked, tag.name());
    if (!looked.is_ok()) {
      st = looked;
      return false;
    }
  }
  if (!is_public) return true;
  if (password.length() == 0) {
    st.set(RPO_E_ACCESS_REFUSED);
    return false;
  }
  GCL_ImsgRedirect redirect(st);
  // Any non-zero answer refuses the change, so a check that could not be carried out counts like a
  // wrong password.
  if (mntrpc_chk_tag_priv(password.c_str(), 1) != 0) {
    st.set(RPO_E_ACCESS_REFUSED);
    return false;
  }
  return true;
}

void RPO_VobRegionRep::notify(Change change, const RPO_VobRegistryTag& tag) const {
  rpo_notify(m_observers, [&](RPO_VobRgyTagObserver& o) {
    switch (change) {
      case CREATE:
        o.created(tag);
        break;
      case MODIFY:
        o.modified(tag);
        break;
      case REMOVE:
        o.removed(tag);
        break;
    }
  });
}

GCL_Status& RPO_VobRegionRep::create_tag(GCL_Status& st, RPO_VobRgyTagUpdate& update,
                                         const GCL_String& password) {
  if (!may_change(st, CREATE, update, update.mount_access().is_public(), password)) return st;
  factory().create(st, update);
  if (st.is_ok()) notify(CREATE, update);
  return st;
}

GCL_Status& RPO_VobRegionRep::modify_tag(GCL_Status& st, RPO_VobRgyTagUpdate& update,
                                         const GCL_String& password) {
  // Both sides count: a tag going from private to public needs the password, and so does one going
  // from public to private.
  bool is_public = update.original_mount_access().is_public() || update.mount_access().is_public();
  if (!may_change(st, MODIFY, update, is_public, password)) return st;
  factory().modify(st, update);
  if (st.is_ok()) notify(MODIFY, update);
  return st;
}

GCL_Status& RPO_VobRegionRep::remove_tag(GCL_Status& st, const RPO_VobRegistryTag& tag,
                                         const GCL_String& password) {
  if (!may_change(st, REMOVE, tag, tag.mount_access().is_public(), password)) return st;
  factory().remove(st, tag);
  if (st.is_ok()) notify(REMOVE, tag);
  return st;
}

// Removes without the password rule. RPO_VobRegistryRep::force_remove_object takes this way for
// the tags of an object it has just removed.
GCL_Status& RPO_VobRegionRep::force_remove_tag(GCL_Status& st, const RPO_VobRegistryTag& tag) {
  factory().remove(st, tag);
  if (st.is_ok()) notify(REMOVE, tag);
  return st;
}

void RPO_VobRegionRep::flush_cache() {
  factory().flush_cache();
  rpo_notify(m_observers, [](RPO_VobRgyTagObserver& o) { o.flushed(); });
}

GCL_Status& RPO_VobRegionRep::attach_observer(GCL_Status& st,
                                              const RPO_VobRgyTagObserver& observer) {
  RPO_VobRgyTagObserverList::attach(st, m_observers, &observer);
  return st;
}

GCL_Status& RPO_VobRegionRep::detach_observer(GCL_Status& st,
                                              const RPO_VobRgyTagObserver& observer) {
  RPO_VobRgyTagObserverList::detach(st, m_observers, &observer);
  return st;
}
