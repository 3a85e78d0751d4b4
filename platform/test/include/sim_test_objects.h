// sim_test, objects: single objects of the simulated VOBs (names, events with
// their records, flags, object locks, owner and mode, global-type links,
// hyperlink types) and the library's object cache.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "sim_test.h"
#include "sysutl.h"
#include "tbs.h"
#include "vob.h"

namespace sim_test {

// The handle the VOB library hands out for the VOB of that replica.
SIM_TEST_API vob_vob_h_t_struct* vob_handle(const tbs_uuid_s& vob);

// A named object (VOB_MTYPE_NAMED_OBJECT to VOB_MTYPE_REPLICA_TYPE,
// VOB_MTYPE_LABEL_TYPE, VOB_MTYPE_POOL, VOB_MTYPE_NAMED_FIRST to
// VOB_MTYPE_MAX, or any other for a test), with its creation event.
SIM_TEST_API uint32_t add_named_object(const tbs_uuid_s& vob, vob_mtype_t mtype,
                                       const std::string& name);

// Gives an object of the store (one made with a pathname, say) a name.
SIM_TEST_API void set_object_name(const tbs_uuid_s& vob, uint32_t dbid, const std::string& name);

struct EventSpec {
  vob_evkind_t kind = VOB_EVKIND_MODIFICATION;
  std::string comment;
  std::string user, group, fullname, host;  // empty: the current identity
  time_t time = 0;                          // 0: now
};
// Appends an event with its record to the object; its dbid.
SIM_TEST_API uint32_t add_object_event(const tbs_uuid_s& vob, uint32_t dbid, const EventSpec& ev);

struct ObjectFlags {
  bool obsolete = false;
  bool predefined = false;
  bool guard = false;
};
SIM_TEST_API void set_object_flags(const tbs_uuid_s& vob, uint32_t dbid, const ObjectFlags& f);
// A hyperlink of that type at one end of the object.
SIM_TEST_API void add_object_hlink_type(const tbs_uuid_s& vob, uint32_t dbid, uint32_t type);

// Locks the object (with its lock event), or unlocks it when locked is false.
SIM_TEST_API void set_object_lock(const tbs_uuid_s& vob, uint32_t dbid, bool locked,
                                  bool obsolete = false,
                                  const std::vector<std::string>& users = {});
// A local type copy that takes its lock from a global type in another VOB.
SIM_TEST_API void link_global_type(const tbs_uuid_s& vob, uint32_t dbid,
                                   const tbs_uuid_s& global_vob, uint32_t global_dbid);
SIM_TEST_API void set_object_owner(const tbs_uuid_s& vob, uint32_t dbid,
                                   const credutl_sid_s& owner, const credutl_sid_s& group);
SIM_TEST_API void set_object_mode(const tbs_uuid_s& vob, uint32_t dbid, uint32_t mode);

struct ObjectEvent {
  uint32_t dbid;
  vob_evkind_t kind;
  std::string comment;
};
struct ObjectFacts {
  vob_mtype_t mtype;
  std::string name;
  credutl_sid_s owner, group;
  uint32_t mode;
  bool locked, obsolete;
  std::vector<std::string> lock_users;
  std::vector<ObjectEvent> events;  // newest first
};
SIM_TEST_API ObjectFacts object_facts(const tbs_uuid_s& vob, uint32_t dbid);

// Whether the library's object cache is switched on.
SIM_TEST_API bool object_cache_on();

}  // namespace sim_test
