// What the simulated world knows of single objects beyond the VOB store's
// meta-type and pathname: names, owner, group and mode, flags, the object's
// own lock, the link to a global type, attached hyperlink types, the
// records of their events, and the library's object cache. Kept beside the
// VOB store, keyed by (VOB token, dbid); tokens are never reused, so a
// reset of the store leaves nothing here that a new VOB could pick up.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sysutl.h"
#include "vob_obj.h"
#include "world_vob.h"

namespace sim {

struct SimEventRecord {
  vob_evkind_t kind = 0;
  time_t time = 0;
  std::string user, group, fullname, host, comment;
  uint32_t aux = 0;
  int32_t op = 0;
};

struct SimObjectLock {
  bool obsolete = false;
  std::vector<std::string> users;
};

struct SimObjectExtra {
  bool named = false;
  std::string name;
  credutl_sid_s owner{}, group{};
  uint32_t mode = 0644;
  bool obsolete = false, predefined = false, guard = false;
  std::optional<SimObjectLock> lock;
  uintptr_t global_vob = 0;  // the token of the global type's VOB
  uint32_t global_dbid = 0;
  std::vector<uint32_t> hlink_types;
};

class ObjectWorld {
 public:
  using Key = std::pair<uintptr_t, uint32_t>;

  // The extra facts of an object of the store, made on first use.
  SimObjectExtra& extra(SimVob& vob, uint32_t dbid);
  // A new object of the store, with a name when named.
  uint32_t add(SimVob& vob, vob_mtype_t mtype, const std::string& name, bool named);
  // Appends an event to the object, its record from ev (null fields: the
  // current identity and time).
  uint32_t add_event(SimVob& vob, uint32_t dbid, vob_evkind_t kind, const vob_event_info_s* ev);
  // The record of an event of the VOB; null when the VOB has no such event.
  SimEventRecord* event(SimVob& vob, uint32_t event);

  // The object's oid: the VOB object's is the VOB's; the others derive from
  // it and the dbid.
  tbs_oid_s oid(SimVob& vob, uint32_t dbid) const;
  // Gives an object another object's oid (one object known in two VOBs).
  void set_oid(SimVob& vob, uint32_t dbid, const tbs_oid_s& oid) { m_oids[Key(vob.token, dbid)] = oid; }
  // The object of the VOB with that oid; 0 when none.
  uint32_t by_oid(SimVob& vob, const tbs_oid_s& oid) const;
  // The first object of the VOB (by dbid) other than except of meta-type
  // mtype with that name; 0 when none.
  uint32_t named(SimVob& vob, vob_mtype_t mtype, const std::string& name, uint32_t except = 0);
  // Drops the extra facts and the oid of a deleted object.
  void forget(const SimVob& vob, uint32_t dbid);

  // The library's object cache.
  bool cache_on = false;
  long cache_switches = 0;

  void reset();

 private:
  std::map<Key, SimObjectExtra> m_extras;
  std::map<Key, SimEventRecord> m_events;
  std::map<Key, tbs_oid_s> m_oids;
};

ObjectWorld& objects();  // world().objects()

// The VOB a token stands for, or null.
SimVob* vob_of_token(uintptr_t token);

// Locks of objects other than the VOB object: vob_ob.cpp hands these over.
// A local type copy linked to a global type reports the global type's lock.
bool is_object_lock(SimVob& vob, uint32_t dbid);
int object_get_lock(SimVob& vob, uint32_t dbid, int32_t area, vob_lock_info_s* info);
int object_lock(SimVob& vob, uint32_t dbid, int obsolete, const char* const* users, int count,
                const vob_event_info_s* event);
int object_unlock(SimVob& vob, uint32_t dbid, const vob_event_info_s* event);

}  // namespace sim
