// sim_test, VOBs: the VOB store of the simulated world. A VOB made here
// has its VOB object (well-known 1, with a creation event) and an owner;
// with a tag it also gets a VOB tag entry (and object entry) in the
// registry and, unless told otherwise, is mounted under that tag.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim_test.h"
#include "sysutl.h"
#include "tbs.h"
#include "vob.h"

namespace sim_test {

struct VobSpec {
  std::string tag;     // empty: no registry entries, not mounted
  std::string region;  // the tag entry's region; empty: the default region
  bool mount = true;
  vob_vob_type_t type = VOB_VOB_TYPE_ORDINARY;
  bool pvob = false;
  bool replicated = false;
};
struct VobIds {
  tbs_uuid_s replica;
  tbs_uuid_s family;
  tbs_oid_s vob_oid;
  uint32_t vob_dbid;  // well-known object 1
};
SIM_TEST_API VobIds add_vob(const VobSpec& spec);

// An object of the VOB (pathname below the views' directories, beginning
// with the VOB's tag; symbolic links with their target text).
SIM_TEST_API uint32_t add_vob_object(const tbs_uuid_s& vob, vob_mtype_t mtype,
                                     const std::string& pathname = std::string(),
                                     const std::string& link_text = std::string());
SIM_TEST_API void set_well_known(const tbs_uuid_s& vob, vob_wkobj_t number, uint32_t dbid);
SIM_TEST_API uint32_t add_vob_event(const tbs_uuid_s& vob, uint32_t dbid, vob_evkind_t kind);

struct VobLock {
  bool locked = false;
  bool inconsistent = false;
  bool obsolete = false;
  std::vector<std::string> users;
  std::string comment;
};
SIM_TEST_API void set_vob_lock(const tbs_uuid_s& vob, const VobLock& lock);
SIM_TEST_API VobLock vob_lock(const tbs_uuid_s& vob);

struct VobOwner {
  credutl_sid_s user;
  credutl_sid_s group;
  std::vector<credutl_sid_s> groups;
};
SIM_TEST_API void set_vob_owner(const tbs_uuid_s& vob, const VobOwner& owner);
SIM_TEST_API VobOwner vob_owner(const tbs_uuid_s& vob);
// What the protection scan reports as the number of objects, and how many
// scan calls one protection takes.
SIM_TEST_API void set_protect_scan(const tbs_uuid_s& vob, int objects, int rounds);

// A view that uses the VOB; unresolvable: the VOB cannot name its uuid.
SIM_TEST_API void add_vob_view(const tbs_uuid_s& vob, const tbs_uuid_s& view,
                               bool resolvable = true);

struct VobFacts {
  bool deleted;
  vob_vob_type_t type;
  std::string gpath, host, hpath, text;
  tbs_uuid_s family;
};
// The VOB of that replica, deleted ones included; nullopt when none.
SIM_TEST_API std::optional<VobFacts> vob_facts(const tbs_uuid_s& replica);
// The number of VOBs not deleted.
SIM_TEST_API long live_vobs();

}  // namespace sim_test
