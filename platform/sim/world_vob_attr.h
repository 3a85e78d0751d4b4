// What the simulated world knows of attribute and trigger types and of the
// attributes and triggers attached to objects. Kept beside the VOB store,
// keyed by (VOB token, dbid) like the other side tables; tokens are never
// reused, so a reset leaves nothing a new VOB could pick up.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vob_attr.h"
#include "world_vob.h"

namespace sim {

// A value with its payload owned here (string or opaque bytes in `bytes`).
struct SimValue {
  vob_vtype_t type = 0;
  int32_t i = 0;
  double r = 0;
  time_t t = 0;
  std::string bytes;

  static SimValue of(const vob_value_s& v);
  // A record whose payload points into this value.
  vob_value_s record() const;
  bool operator==(const SimValue& o) const;
};

struct SimAttype {
  vob_vtype_t kind = 0;
  std::optional<SimValue> def, lo, hi;
  bool lo_excl = false, hi_excl = false;
  std::vector<SimValue> enums;  // in the order received
};

struct SimTrtype {
  bool global = false, print = false;
  vob_trtype_kind_t kind = 0;
  uint32_t obj_kind = 0;
  uint32_t ops[8] = {};
  std::vector<std::pair<vob_trtype_action_kind_t, std::string>> actions;
  std::vector<std::string> users;
  std::vector<std::pair<int32_t, uint32_t>> restrictions;
};

struct SimAttr {
  uint32_t type;
  SimValue value;
};

struct SimTrigger {
  uint32_t type;
  bool plain;
  int extra;
};

class AttrWorld {
 public:
  using Key = std::pair<uintptr_t, uint32_t>;

  SimAttype& attype(const SimVob& vob, uint32_t dbid) { return m_attypes[Key(vob.token, dbid)]; }
  SimTrtype& trtype(const SimVob& vob, uint32_t dbid) { return m_trtypes[Key(vob.token, dbid)]; }
  std::vector<SimAttr>& attrs(const SimVob& vob, uint32_t dbid) { return m_attrs[Key(vob.token, dbid)]; }
  std::vector<SimTrigger>& triggers(const SimVob& vob, uint32_t dbid) {
    return m_triggers[Key(vob.token, dbid)];
  }
  // Whether any object of the VOB carries an attribute or trigger of the
  // type; detach removes those uses.
  bool in_use(const SimVob& vob, uint32_t type) const;
  void detach(const SimVob& vob, uint32_t type);
  void forget(const SimVob& vob, uint32_t dbid);

  void reset();

 private:
  std::map<Key, SimAttype> m_attypes;
  std::map<Key, SimTrtype> m_trtypes;
  std::map<Key, std::vector<SimAttr>> m_attrs;
  std::map<Key, std::vector<SimTrigger>> m_triggers;
};

AttrWorld& attrs();  // world().attrs()

// A definition record made from the stored one, its blocks in area; a copy
// of a trigger record into the store.
int fill_vinfo(const SimAttype& a, stg_area_t area, vob_attype_vinfo_s* info);
SimAttype attype_of(const vob_attype_vinfo_s& info);
int fill_trinfo(const SimTrtype& t, stg_area_t area, vob_trtype_info_s* info);
SimTrtype trtype_of(const vob_trtype_info_s& info);

// A type object of the VOB, named in both name stores, with a creation
// event from ev; 0 and VOB_E_NAME_TAKEN when the name is held.
uint32_t new_type(SimVob& vob, vob_mtype_t mtype, const std::string& name,
                  const vob_event_info_s* ev);
uint32_t find_type(SimVob& vob, vob_mtype_t mtype, const std::string& name);

}  // namespace sim
