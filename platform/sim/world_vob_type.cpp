// Type objects of the simulated world.
#include "world_vob_type.h"

#include <algorithm>

#include "sim_probe.h"
#include "world_vob_obj.h"

namespace sim {

// Creates type objects and answers questions about their names and supertypes, which TypeWorld
// holds by VOB token and dbid. add_type makes the object first, because its dbid is the key under
// which the name and facts are then stored. A static hook object registers add_predefined_types
// with vobs(), so new VOBs get their first types by the same route.
bool is_type_mtype(vob_mtype_t mtype) {
  return (mtype >= VOB_MTYPE_ELEMENT_TYPE && mtype <= VOB_MTYPE_REPLICA_TYPE) ||
         mtype == VOB_MTYPE_LABEL_TYPE;
}

std::vector<uint32_t> TypeWorld::supertypes(const SimVob& vob, uint32_t dbid) {
  std::vector<uint32_t> chain;
  uint32_t at = dbid;
  for (;;) {
    auto it = m_facts.find(Key(vob.token, at));
    if (it == m_facts.end() || it->second.supertype == 0) break;
    at = it->second.supertype;
    // Both tests are needed: 5 to 7 to 5 stops at the start and gives {7}, while 5 to 7 to 9 to 7
    // never returns to 5 and gives {7, 9}.
    if (at == dbid || std::find(chain.begin(), chain.end(), at) != chain.end()) break;
    chain.push_back(at);
  }
  return chain;
}

uint32_t TypeWorld::find(const SimVob& vob, vob_mtype_t mtype, const std::string& name) const {
  // Keys sort by token first, so the scan starts at this VOB's lowest dbid and stops at the next
  // token.
  for (auto it = m_names.lower_bound(Key(vob.token, 0));
       it != m_names.end() && it->first.first == vob.token; ++it)
    if (it->second.first == mtype && it->second.second == name) return it->first.second;
  return 0;
}

uint32_t add_type(SimVob& vob, vob_mtype_t mtype, const std::string& name,
                  const SimTypeFacts& facts) {
  uint32_t dbid = objects().add(vob, mtype, name, true);
  types().named(vob, dbid, mtype, name);
  types().facts(vob, dbid) = facts;
  return dbid;
}

namespace {

// The types every new VOB holds.
void add_predefined_types(SimVob& vob) {
  SimTypeFacts file;
  file.master_kind = VOB_MASTER_SHARED;
  file.manager = "whole_copy";
  add_type(vob, VOB_MTYPE_ELEMENT_TYPE, "file", file);
  SimTypeFacts directory;
  directory.master_kind = VOB_MASTER_SHARED;
  directory.manager = "directory";
  add_type(vob, VOB_MTYPE_ELEMENT_TYPE, "directory", directory);
  SimTypeFacts main;
  main.occurs = VOB_OCCURS_VER_PER_ELEM;
  main.master_kind = VOB_MASTER_SHARED;
  add_type(vob, VOB_MTYPE_BRANCH_TYPE, "main", main);
  // The flag lives in the object's extra facts, not in SimTypeFacts, so it is set after the types
  // exist and find can return their dbids.
  for (const char* name : {"file", "directory"})
    objects().extra(vob, types().find(vob, VOB_MTYPE_ELEMENT_TYPE, name)).predefined = true;
  objects().extra(vob, types().find(vob, VOB_MTYPE_BRANCH_TYPE, "main")).predefined = true;
}

struct VobTypeHooks {
  VobTypeHooks() {
    vobs().on_add(add_predefined_types);
  }
} g_vob_type_hooks;

}  // namespace

}  // namespace sim
