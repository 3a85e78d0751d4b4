// RPO_VobRegistryRep: the registry of one server host, shared by the process.
#include "rpo_vob_registry_rep.h"

#include <memory>
#include <ostream>

#include "adm.h"
#include "gcl_imsg_redirect.h"
#include "mntrpc.h"
#include "rpo_body_equal.h"
#include "rpo_notify.h"
#include "rpo_null_instance.h"
#include "rpo_status_codes.h"
#include "rpo_vob_registry_cache.h"
#include "rpo_vob_registry_tag_list.h"

namespace {

enum {
  OBSERVER_CHUNK = 32,
  HOST_CHUNK = 32,
  TAG_CHUNK = 128
};

// A change through a factory's call; once it succeeded, every observer is
// told of the thing changed, in the order of attachment. False when the
// change failed (the status holds why) and nobody was told.
template <class Factory, class Thing, class O, class Told>
bool change_and_tell(GCL_Status& st, Factory* factory,
                     GCL_Status& (Factory::*change)(GCL_Status&, Thing&), Thing& thing,
                     const RPO_ObserverList<const O>* observers, void (O::*told)(const Told&)) {
  (factory->*change)(st, thing);
  if (!st.is_ok()) return false;
  rpo_notify(observers, [&](O& o) { (o.*told)(thing); });
  return true;
}

}  // namespace

// One map for the whole process, from host name to registry body. cache() makes it on first use,
// and get_rep fills it.
RPO_VobRegistryCache* RPO_VobRegistryRep::m_cache = nullptr;
RPO_VobRegistryRep* RPO_VobRegistryRep::m_null_instance = nullptr;

RPO_VobRegistryRep* RPO_VobRegistryRep::null_instance() {
  return rpo_null_instance(m_null_instance);
}

RPO_VobRegistryCache* RPO_VobRegistryRep::cache() {
  if (!m_cache) m_cache = new RPO_VobRegistryCache;
  return m_cache;
}

// Makes a body without factories, which is the state that usable() refuses. The host is still
// allocated, because insert, host and hash dereference m_host without a test.
RPO_VobRegistryRep::RPO_VobRegistryRep()
    : m_host(new RPO_Host),
      m_host_list(nullptr),
      m_region_factory(nullptr),
      m_region_observers(nullptr),
      m_object_factory(nullptr),
      m_object_observers(nullptr) {}

RPO_VobRegistryRep::RPO_VobRegistryRep(GCL_Status& st, const RPO_Host& host)
    : m_host(nullptr),
      m_host_list(nullptr),
      m_region_factory(new RPO_VobRegionFactory),
      m_region_observers(nullptr),
      m_object_factory(new RPO_VobRgyObjFactory),
      m_object_observers(nullptr) {
  m_host = new RPO_Host(host);
  st.set_ok();
}

RPO_VobRegistryRep::RPO_VobRegistryRep(GCL_Status& st)
    : m_host(nullptr),
      m_host_list(nullptr),
      m_region_factory(new RPO_VobRegionFactory),
      m_region_observers(nullptr),
      m_object_factory(new RPO_VobRgyObjFactory),
      m_object_observers(nullptr) {
  m_host = new RPO_Host;
  // When the default host cannot be found, m_host is left as a default-made RPO_Host and st holds
  // the failure.
  default_host(st, *m_host);
}

// A body bound in the cache does not get here by handles going away, since the reference that
// get_rep took for the cache is kept.
RPO_VobRegistryRep::~RPO_VobRegistryRep() {
  delete m_host;
  delete m_host_list;
  delete m_region_factory;
  delete m_region_observers;
  delete m_object_factory;
  delete m_object_observers;
}

bool RPO_VobRegistryRep::is_null() const { return this == m_null_instance; }

bool RPO_VobRegistryRep::operator==(const GCL_Body* other) const {
  const RPO_VobRegistryRep* o = rpo_other_body<RPO_VobRegistryRep>(other);
  return o && *this == *o;
}

std::ostream& RPO_VobRegistryRep::insert(std::ostream& os) const {
  os << "Registry on server \"" << *m_host << "\"\n";
  return os;
}

// One body for each host name serves the whole process, so handles on the same host share their
// factories, caches and observers. A failure is answered with the null body, not a null pointer.
// The failed body is not bound, so the next call tries again.
RPO_VobRegistryRep* RPO_VobRegistryRep::get_rep(GCL_Status& st, const RPO_Host& host) {
  RPO_VobRegistryCache* bodies = cache();
  const GCL_String& name = host.name();
  if (RPO_VobRegistryRep* const* cached = bodies->Lookup(name)) {
    st.set_ok();
    return *cached;
  }
  RPO_VobRegistryRep* rep = new RPO_VobRegistryRep(st, host);
  if (!st.is_ok()) {
    delete rep;
    return null_instance();
  }
  rep->reference();  // the cache's, never released
  bodies->Bind(name, rep);
  return rep;
}

RPO_VobRegistryRep* RPO_VobRegistryRep::get_rep(GCL_Status& st) {
  RPO_Host host;
  default_host(st, host);
  if (!st.is_ok()) return null_instance();
  // Passes through the host overload, so that a registry opened by default and one opened by
  // naming that same host get one body.
  return get_rep(st, host);
}

void RPO_VobRegistryRep::default_host(GCL_Status& st, RPO_Host& out) {
  GCL_ImsgRedirect redirect(st);
  const char* name = nullptr;
  int rc = rgy_get_server_host(2, 0, &name);
  if (rc != 0) {
    // Cleared on failure, so that a host left in out from before is not taken for the default.
    out = RPO_Host();
    st.set(rc);
    return;
  }
  // From here on st tells whether the name given by the registry made a host.
  out = RPO_Host(st, GCL_String(name));
}

GCL_Status& RPO_VobRegistryRep::host(GCL_Status& st, RPO_Host& out) const {
  out = *m_host;
  st.set_ok();
  return st;
}

// Guards the calls that go through a factory, so that the null body answers RPO_E_FAILED and no
// null pointer is followed. A true answer leaves st as it was.
bool RPO_VobRegistryRep::usable(GCL_Status& st) const {
  if (m_region_factory && m_object_factory) return true;
  st.set(RPO_E_FAILED);
  return false;
}

// ---- regions ----------------------------------------------------------------

GCL_Status& RPO_VobRegistryRep::region(GCL_Status& st, const GCL_String& name, RPO_VobRegion& out,
                                       bool ask_registry) const {
  // On the null body out is left as it was, so only st tells that nothing was found.
  if (!usable(st)) return st;
  return m_region_factory->find(st, name, out, ask_registry);
}

GCL_Status& RPO_VobRegistryRep::region_list(GCL_Status& st, RPO_VobRegionList& out) const {
  if (!usable(st)) {
    // The factory's list clears out itself; on this path that has to be done here, or the caller
    // would keep an old listing.
    out.Clear();
    return st;
  }
  return m_region_factory->list(st, out);
}

GCL_Status& RPO_VobRegistryRep::default_region(GCL_Status& st, RPO_VobRegion& out) const {
  if (!usable(st)) return st;
  return m_region_factory->default_region(st, out);
}

GCL_Status& RPO_VobRegistryRep::create_region(GCL_Status& st, RPO_VobRegionUpdate& update) {
  // The factory commits the update before it returns, so created() sees the new values as the
  // stored ones. When the region cannot be entered in the cache, st is not ok and the observers
  // are not told, although the registry holds the entry.
  if (usable(st))
    change_and_tell(st, m_region_factory, &RPO_VobRegionFactory::create, update, m_region_observers,
                    &RPO_VobRegionObserver::created);
  return st;
}

GCL_Status& RPO_VobRegistryRep::modify_region(GCL_Status& st, RPO_VobRegionUpdate& update) {
  // A refused rename comes back as a failed change, so modified() is not called for it.
  if (usable(st))
    change_and_tell(st, m_region_factory, &RPO_VobRegionFactory::modify, update, m_region_observers,
                    &RPO_VobRegionObserver::modified);
  return st;
}

GCL_Status& RPO_VobRegistryRep::remove_region(GCL_Status& st, const RPO_VobRegion& region) {
  // This tells the registry's region observers. Observers of the region's tags hang on the
  // region's own body and are not called from here.
  if (usable(st))
    change_and_tell(st, m_region_factory, &RPO_VobRegionFactory::remove, region, m_region_observers,
                    &RPO_VobRegionObserver::removed);
  return st;
}

// ---- objects ----------------------------------------------------------------

GCL_Status& RPO_VobRegistryRep::object(GCL_Status& st, const RPO_Uuid& uuid,
                                       RPO_VobRegistryObject& out, bool ask_registry) const {
  if (!usable(st)) return st;
  return m_object_factory->find(st, uuid, out, ask_registry);
}

GCL_Status& RPO_VobRegistryRep::object_list(GCL_Status& st, RPO_VobRegistryObjectList& out) const {
  if (!usable(st)) {
    // Cleared for the same reason as in region_list: a refused call must not leave an old listing
    // behind.
    out.Clear();
    return st;
  }
  return m_object_factory->list(st, out);
}

GCL_Status& RPO_VobRegistryRep::create_object(GCL_Status& st, RPO_VobRgyObjUpdate& update) {
  if (usable(st))
    change_and_tell(st, m_object_factory, &RPO_VobRgyObjFactory::create, update, m_object_observers,
                    &RPO_VobRgyObjObserver::created);
  return st;
}

GCL_Status& RPO_VobRegistryRep::modify_object(GCL_Status& st, RPO_VobRgyObjUpdate& update) {
  if (usable(st))
    change_and_tell(st, m_object_factory, &RPO_VobRgyObjFactory::modify, update, m_object_observers,
                    &RPO_VobRgyObjObserver::modified);
  return st;
}

// stop_at_first saves work but does not alter the answer. For private, public, private tags it
// ends the loop after the second, and without it all three are read; both give true. An empty list
// gives false.
bool RPO_VobRegistryRep::has_public_tag(const RPO_VobRegistryTagList& tags,
                                        bool stop_at_first) const {
  bool found = false;
  for (unsigned i = 0; i < tags.Length() && !(found && stop_at_first); ++i)
    if (tags[i].mount_access().is_public()) found = true;
  return found;
}

// Without a password only an object with no public tag can go. The tags are read before anything
// is removed.
void RPO_VobRegistryRep::remove_object(GCL_Status& st, const RPO_VobRegistryObject& object) {
  if (!usable(st)) return;
  RPO_VobRegistryTagList tags(TAG_CHUNK);
  object.tags(st, tags);
  // A listing with a bad entry stops the removal too, since the tag that could not be read may be
  // a public one.
  if (!st.is_ok()) return;
  if (has_public_tag(tags, true)) {
    st.set(RPO_E_ACCESS_REFUSED);
    return;
  }
  force_remove_object(st, object);
}

// Like the removal without a password, but a public tag is accepted once the password passes the
// check. Without public tags the password is not looked at, so it may be empty.
void RPO_VobRegistryRep::remove_object(GCL_Status& st, const RPO_VobRegistryObject& object,
                                       const GCL_String& password) {
  if (!usable(st)) return;
  RPO_VobRegistryTagList tags(TAG_CHUNK);
  object.tags(st, tags);
  if (!st.is_ok()) return;
  if (has_public_tag(tags, false)) {
    if (password.length() == 0) {
      st.set(RPO_E_ACCESS_REFUSED);
      return;
    }
    // This redirect covers the password check alone; it is gone before the removal below starts.
    GCL_ImsgRedirect redirect(st);
    // Any non-zero answer refuses, also when the check itself could not be made. Nothing has been
    // removed at this point.
    if (mntrpc_chk_tag_priv(password.c_str(), 1) != 0) {
      st.set(RPO_E_ACCESS_REFUSED);
      return;
    }
  }
  force_remove_object(st, object);
}

// Makes no check of tags or password; both remove_object overloads do that before they call it.
// The object goes first and its tags after it, so when a tag cannot be removed the object is gone
// all the same and st reports the tag's failure.
void RPO_VobRegistryRep::force_remove_object(GCL_Status& st, const RPO_VobRegistryObject& object) {
  if (!usable(st)) return;
  if (!change_and_tell(st, m_object_factory, &RPO_VobRgyObjFactory::remove, object,
                       m_object_observers, &RPO_VobRgyObjObserver::removed))
    return;
  RPO_VobRegistryTagList tags(TAG_CHUNK);
  // Still works after the removal, because the tags are searched by the replica UUID held in the
  // handle and not through the object's entry.
  object.tags(st, tags);
  if (!st.is_ok()) return;
  st.set_ok();
  for (unsigned i = 0; i < tags.Length(); ++i) {
    // Each tag has its own status, so one failure does not stop the rest. With tags in regions A
    // and B, a failure in A still lets B be tried, and st ends with the code from A.
    GCL_Status local;
    RPO_VobRegion where;
    // The registry may be asked, because the tag's region need not be in the cache. Going through
    // the region lets its tag cache and its observers follow the removal.
    m_region_factory->find(local, tags[i].region_name(), where, true);
    // The forced form is used because the password was settled for the object as a whole;
    // remove_tag would demand one again for each public tag.
    if (local.is_ok()) where.force_remove_tag(local, tags[i]);
    if (!local.is_ok()) st.reset(local.value());
  }
}

// ---- observers --------------------------------------------------------------

GCL_Status& RPO_VobRegistryRep::attach_region_observer(GCL_Status& st,
                                                       const RPO_VobRegionObserver& observer) {
  // The observer list belongs to the shared body, so an observer attached through one handle also
  // hears of changes made through other handles on the same host.
  if (usable(st)) RPO_VobRegionObserverList::attach(st, m_region_observers, &observer);
  return st;
}

GCL_Status& RPO_VobRegistryRep::detach_region_observer(GCL_Status& st,
                                                       const RPO_VobRegionObserver& observer) {
  if (usable(st)) RPO_VobRegionObserverList::detach(st, m_region_observers, &observer);
  return st;
}

GCL_Status& RPO_VobRegistryRep::attach_object_observer(GCL_Status& st,
                                                       const RPO_VobRgyObjObserver& observer) {
  if (usable(st)) RPO_VobRgyObjObserverList::attach(st, m_object_observers, &observer);
  return st;
}

GCL_Status& RPO_VobRegistryRep::detach_object_observer(GCL_Status& st,
                                                       const RPO_VobRgyObjObserver& observer) {
  if (usable(st)) RPO_VobRgyObjObserverList::detach(st, m_object_observers, &observer);
  return st;
}

// ---- flushes ----------------------------------------------------------------

void RPO_VobRegistryRep::flush_cache() {
  flush_host_cache();
  flush_region_cache();
  flush_object_cache();
}

void RPO_VobRegistryRep::flush_host_cache() {
  delete m_host_list;
  // The null pointer is what makes host_list fetch again; without this reset it would copy from a
  // deleted list.
  m_host_list = nullptr;
}

void RPO_VobRegistryRep::flush_region_cache() {
  // The null body has no factory and so nothing to flush. There is no status to report that in, so
  // the call just returns.
  if (!m_region_factory) return;
  // DEEP also empties the tag caches of the regions held. The observers are told afterwards, so a
  // lookup they make from flushed() does not get the old entries.
  m_region_factory->flush_cache(RPO_VobRegionFactory::DEEP);
  rpo_notify(m_region_observers, [](RPO_VobRegionObserver& o) { o.flushed(); });
}

void RPO_VobRegistryRep::flush_object_cache() {
  if (!m_object_factory) return;
  m_object_factory->flush_cache();
  rpo_notify(m_object_observers, [](RPO_VobRgyObjObserver& o) { o.flushed(); });
}

// ---- client hosts, password, identity -----------------------------------------

void RPO_VobRegistryRep::host_list(GCL_Status& st, RPO_HostList& out) const {
  out.Clear();
  if (!usable(st)) return;
  if (!m_host_list) {
    // Kept only when the service answered and every entry made a host: a
    // failed fetch or a short list is answered once and asked for again on
    // the next call, not kept to stand for the whole list.
    std::unique_ptr<RPO_HostList> fetched(new RPO_HostList(HOST_CHUNK));
    GCL_ImsgRedirect redirect(st);
    GCL_String server;
    // The status of this call is not tested; st is set again below by the outcome of the fetch.
    m_host->name(st, server);
    int count = 0;
    clnt_entry_s* entries = nullptr;
    int rc = adm_clnt_list_get(server.c_str(), 0, &count, &entries);
    if (rc != 0) {
      st.set(rc);
    } else {
      st.set_ok();
      GCL_Status local;
      fetched->Preallocate(unsigned(count));
      for (int i = 0; i < count; ++i) {
        RPO_Host client(local, entries[i]);
        if (local.is_ok())
          fetched->Append(client);
        else
          st.reset(RPO_E_BAD_OBJECT);
      }
    }
    // Runs after success and failure alike, before the returns below. count and entries start as 0
    // and null, so the call gets defined values even when the fetch set neither.
    adm_clnt_list_free(count, &entries);
    if (rc != 0) return;
    if (!st.is_ok()) {
      // The hosts that could be read are copied out, because fetched is deleted on this return.
      out = *fetched;
      return;
    }
    // Ownership passes to the body here; flush_host_cache or the destructor deletes the list
    // later.
    m_host_list = fetched.release();
  }
  if (&out != m_host_list) out = *m_host_list;
}

// A refused password is an answer and not a failure: RGY_E_REFUSED gives false with st ok. Another
// non-zero code gives false with that code in st, so the caller must read st to tell a wrong
// password from a check that failed.
bool RPO_VobRegistryRep::validate_password(GCL_Status& st, const GCL_String& password) const {
  int rc = rgy_chk_access(3, 0, password.c_str());
  if (rc == 0) {
    st.set_ok();
    return true;
  }
  if (rc == RGY_E_REFUSED)
    st.set_ok();
  else
    st.set(rc);
  return false;
}

// Built from the host name alone, so bodies for the same host name hash alike. The status of the
// name lookup is dropped, and a name that stays empty gives 0.
unsigned RPO_VobRegistryRep::hash() const {
  GCL_Status local;
  GCL_String name;
  m_host->name(local, name);
  return name.length() == 0 ? 0 : name.hash();
}
