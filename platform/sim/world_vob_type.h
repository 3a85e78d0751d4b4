// What the simulated world knows of type objects beyond the VOB store's
// meta-type: occurs, globalness and master kind of every type, supertype,
// own manager, ptime and merge type of element types, gateway and filters of
// replica types. Kept beside the VOB store, keyed by (VOB token, dbid);
// tokens are never reused, so a reset leaves nothing a new VOB could pick
// up. Every new VOB gets the element types "file" and "directory" and the
// branch type "main".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vob_type.h"
#include "world_vob.h"

namespace sim {

struct SimTypeFacts {
  vob_occurs_t occurs = 0;
  vob_globalness_t globalness = 0;
  vob_master_kind_t master_kind = 0;
  // Element types.
  uint32_t supertype = 0;
  std::string manager;  // empty: inherited from the supertypes
  bool ptime = false;
  uint32_t mergetype = 0;
  // Replica types.
  uint32_t gateway = 0;
  std::vector<std::pair<vob_filter_entry_kind_t, uint32_t>> filters;
};

// Meta-types 13 to 18 and 20.
bool is_type_mtype(vob_mtype_t mtype);

class TypeWorld {
 public:
  using Key = std::pair<uintptr_t, uint32_t>;

  // The facts of a type of the store, made (all 0) on first use.
  SimTypeFacts& facts(const SimVob& vob, uint32_t dbid) { return m_facts[Key(vob.token, dbid)]; }
  // The chain of supertypes of an element type, nearest first; a loop in
  // the stored links ends the chain.
  std::vector<uint32_t> supertypes(const SimVob& vob, uint32_t dbid);

  // The type that add_type made with that meta-type and name; 0 when none.
  uint32_t find(const SimVob& vob, vob_mtype_t mtype, const std::string& name) const;
  // The name add_type gave the type; empty for any other.
  std::string name_of(const SimVob& vob, uint32_t dbid) const {
    auto it = m_names.find(Key(vob.token, dbid));
    return it == m_names.end() ? std::string() : it->second.second;
  }
  void named(const SimVob& vob, uint32_t dbid, vob_mtype_t mtype, const std::string& name) {
    m_names[Key(vob.token, dbid)] = std::make_pair(mtype, name);
  }

  // Gives a type the store names its new name; the old one is free again.
  void rename(const SimVob& vob, uint32_t dbid, const std::string& name) {
    auto it = m_names.find(Key(vob.token, dbid));
    if (it != m_names.end()) it->second.second = name;
  }

  // Drops the facts and the name of a deleted type: the name is free again.
  void forget(const SimVob& vob, uint32_t dbid) {
    m_facts.erase(Key(vob.token, dbid));
    m_names.erase(Key(vob.token, dbid));
  }

  void reset() {
    m_facts.clear();
    m_names.clear();
  }

 private:
  std::map<Key, SimTypeFacts> m_facts;
  std::map<Key, std::pair<vob_mtype_t, std::string>> m_names;
};

TypeWorld& types();  // world().types()

// A new type object of the VOB with its name and facts.
uint32_t add_type(SimVob& vob, vob_mtype_t mtype, const std::string& name,
                  const SimTypeFacts& facts);

}  // namespace sim
