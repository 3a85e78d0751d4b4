// Single objects of the simulated VOBs: the facts beside the VOB store.
#include "world_vob_obj.h"

#include <unistd.h>

#include <cstring>

#include "imsg.h"
#include "sim_probe.h"
#include "stg.h"

namespace sim {

namespace {
// Keeps names, locks, event records and oids of objects in maps keyed by VOB token and an id,
// beside the store behind vobs(). A new object or event gets its id from the store first, and its
// record is then filled in under that id. The lock functions reach the same facts through
// objects(), and each successful lock or unlock also appends an event. Looking up extra facts
// creates a missing entry, so even a plain read can grow the map.
std::string or_current(const char* given, const char* current) {
  if (given) return given;
  return current ? current : "";
}
}  // namespace

SimObjectExtra& ObjectWorld::extra(SimVob& vob, uint32_t dbid) {
  auto it = m_extras.find(Key{vob.token, dbid});
  if (it != m_extras.end()) return it->second;
  // Owner and group come from the effective ids only when the entry is made, so a later change to
  // them survives further calls. The reference stays valid while other entries are added, until
  // forget or reset erases this one.
  SimObjectExtra& e = m_extras[Key{vob.token, dbid}];
  sysutl_uid_to_usid(unsigned(::geteuid()), &e.owner);
  sysutl_gid_to_gsid(unsigned(::getegid()), &e.group);
  return e;
}

uint32_t ObjectWorld::add(SimVob& vob, vob_mtype_t mtype, const std::string& name, bool named) {
  uint32_t dbid = vobs().add_object(vob, mtype, std::string());
  SimObjectExtra& e = extra(vob, dbid);
  e.named = named;
  e.name = name;
  add_event(vob, dbid, VOB_EVKIND_CREATION, nullptr);
  return dbid;
}

uint32_t ObjectWorld::add_event(SimVob& vob, uint32_t dbid, vob_evkind_t kind,
                                const vob_event_info_s* ev) {
  uint32_t id = vobs().add_event(vob, dbid, kind);
  SimEventRecord& r = m_events[Key{vob.token, id}];
  r.kind = kind;
  // A time of 0 counts as not given and becomes the current time.
  r.time = ev && ev->time ? ev->time : std::time(nullptr);
  r.user = or_current(ev ? ev->user : nullptr, sysutl_myloginname());
  r.group = or_current(ev ? ev->group : nullptr, sysutl_mygroupname());
  // There is no current value to fall back on here, so a null full name becomes empty.
  r.fullname = or_current(ev ? ev->fullname : nullptr, "");
  r.host = or_current(ev ? ev->host : nullptr, sysutl_myhostname());
  r.comment = ev && ev->comment ? ev->comment : "";
  if (ev) {
    r.aux = ev->aux_dbid;
    r.op = ev->op;
  }
  return id;
}

SimEventRecord* ObjectWorld::event(SimVob& vob, uint32_t event) {
  auto it = m_events.find(Key{vob.token, event});
  if (it != m_events.end()) return &it->second;
  // Events the store made without a record (its own builders and calls).
  for (const auto& o : vob.objects)
    for (const auto& ev : o.second.events)
      if (ev.second == event) {
        // The record made here knows only its kind: time stays 0 and the texts stay empty. It is
        // kept, so the next call finds it without the scan.
        SimEventRecord& r = m_events[Key{vob.token, event}];
        r.kind = ev.first;
        return &r;
      }
  return nullptr;
}

tbs_oid_s ObjectWorld::oid(SimVob& vob, uint32_t dbid) const {
  // An oid given by set_oid wins over the derived one, even for the VOB object.
  auto set = m_oids.find(Key(vob.token, dbid));
  if (set != m_oids.end()) return set->second;
  tbs_oid_s o = vob.vob_oid;
  auto wk = vob.well_known.find(VOB_WKOBJ_VOB);
  if (wk != vob.well_known.end() && wk->second == dbid) return o;
  // The changed byte 11 keeps a derived oid apart from the VOB's own, whatever the dbid. Bytes 12
  // to 15 then take the dbid, highest byte first: 258 (0x102) gives 0, 0, 1, 2.
  o.bytes[11] ^= 0x5a;
  for (int i = 0; i < 4; ++i) o.bytes[12 + i] = static_cast<unsigned char>(dbid >> (24 - 8 * i));
  return o;
}

uint32_t ObjectWorld::by_oid(SimVob& vob, const tbs_oid_s& oid) const {
  for (const auto& o : vob.objects) {
    // Comparing through oid() means that an object given another oid is found under that one and
    // no longer under its derived one.
    tbs_oid_s mine = this->oid(vob, o.first);
    if (tbs_oid_eq(&mine, &oid)) return o.first;
  }
  return 0;
}

uint32_t ObjectWorld::named(SimVob& vob, vob_mtype_t mtype, const std::string& name,
                            uint32_t except) {
  for (const auto& o : vob.objects) {
    if (o.first == except || o.second.mtype != mtype) continue;
    const SimObjectExtra& x = extra(vob, o.first);
    if (x.named && x.name == name) return o.first;
  }
  return 0;
}

// Event records are keyed by event id, not by dbid, so this leaves them alone.
void ObjectWorld::forget(const SimVob& vob, uint32_t dbid) {
  m_extras.erase(Key{vob.token, dbid});
  m_oids.erase(Key{vob.token, dbid});
}

void ObjectWorld::reset() {
  m_extras.clear();
  m_events.clear();
  m_oids.clear();
  cache_on = false;
  cache_switches = 0;
}

SimVob* vob_of_token(uintptr_t token) {
  for (auto& v : vobs().vobs)
    if (v.token == token && !v.deleted) return &v;
  return nullptr;
}

}  // namespace sim

namespace sim {

bool is_object_lock(SimVob& vob, uint32_t dbid) {
  auto wk = vob.well_known.find(VOB_WKOBJ_VOB);
  // Without a well-known VOB object, every dbid counts as an ordinary object.
  return wk == vob.well_known.end() || wk->second != dbid;
}

int object_get_lock(SimVob& vob, uint32_t dbid, int32_t area, vob_lock_info_s* info) {
  SimObjectExtra* x = &objects().extra(vob, dbid);
  if (x->global_vob) {
    // The link is followed one step only. If its VOB is deleted or unknown, the object's own lock
    // is reported instead.
    if (SimVob* g = vob_of_token(x->global_vob)) x = &objects().extra(*g, x->global_dbid);
  }
  if (!x->lock) {
    imsg_print(IMSG_ERROR, "VOB: object %u is not locked.\n", -1, dbid);
    return VOB_E_NOT_FOUND;
  }
  const SimObjectLock& l = *x->lock;
  info->count = int32_t(l.users.size());
  info->obsolete = l.obsolete ? 1 : 0;
  info->users = nullptr;
  if (!l.users.empty()) {
    // The array and its strings come from the caller's area; with no users the pointer stays null.
    info->users = static_cast<char**>(stg_alloc(area, sizeof(char*) * l.users.size()));
    for (size_t i = 0; info->users && i < l.users.size(); ++i)
      info->users[i] = stg_area_strdup(area, l.users[i].c_str());
  }
  return 0;
}

int object_lock(SimVob& vob, uint32_t dbid, int obsolete, const char* const* users, int count,
                const vob_event_info_s* event) {
  SimObjectExtra& x = objects().extra(vob, dbid);
  // A second lock is refused rather than merged, and nothing is changed or recorded.
  if (x.lock) {
    imsg_print(IMSG_ERROR, "VOB: object %u is locked already.\n", -1, dbid);
    return VOB_E_LOCKED;
  }
  SimObjectLock l;
  l.obsolete = obsolete != 0;
  // A null user becomes an empty string, so the stored list keeps the length of count.
  for (int i = 0; i < count; ++i) l.users.push_back(users[i] ? users[i] : "");
  x.lock = l;
  // The object's flag mirrors the lock's; object_unlock clears both.
  x.obsolete = l.obsolete;
  objects().add_event(vob, dbid, VOB_EVKIND_LOCK, event);
  return 0;
}

int object_unlock(SimVob& vob, uint32_t dbid, const vob_event_info_s* event) {
  SimObjectExtra& x = objects().extra(vob, dbid);
  if (!x.lock) {
    imsg_print(IMSG_ERROR, "VOB: object %u is not locked.\n", -1, dbid);
    return VOB_E_NOT_LOCKED;
  }
  x.lock.reset();
  x.obsolete = false;
  objects().add_event(vob, dbid, VOB_EVKIND_UNLOCK, event);
  return 0;
}

}  // namespace sim
