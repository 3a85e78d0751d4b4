// sim_test, type objects: type objects of a VOB with their stored values.
// Every VOB made by add_vob already holds the element types "file" and
// "directory" and the branch type "main".
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim_test.h"
#include "tbs.h"
#include "vob_type.h"

namespace sim_test {

struct TypeFacts {
  vob_occurs_t occurs = VOB_OCCURS_NULL;
  vob_globalness_t globalness = VOB_GLOBALNESS_NONE;
  vob_master_kind_t master_kind = VOB_MASTER_NULL;
  // Element types.
  uint32_t supertype = 0;
  std::string manager;  // empty: inherited from the supertypes
  bool ptime = false;
  uint32_t mergetype = 0;
  // Replica types.
  uint32_t gateway = 0;
  std::vector<std::pair<int, uint32_t>> filters;  // (kind, value)

  bool operator==(const TypeFacts& o) const {
    return occurs == o.occurs && globalness == o.globalness && master_kind == o.master_kind &&
           supertype == o.supertype && manager == o.manager && ptime == o.ptime &&
           mergetype == o.mergetype && gateway == o.gateway && filters == o.filters;
  }
};

// A new type object (VOB_MTYPE_ELEMENT_TYPE to VOB_MTYPE_REPLICA_TYPE, or
// VOB_MTYPE_LABEL_TYPE) named `name`.
SIM_TEST_API uint32_t add_type(const tbs_uuid_s& vob, vob_mtype_t mtype, const std::string& name,
                               const TypeFacts& facts = TypeFacts());
// The stored values of a type of the VOB; set_type_facts replaces them.
SIM_TEST_API TypeFacts type_facts(const tbs_uuid_s& vob, uint32_t dbid);
SIM_TEST_API void set_type_facts(const tbs_uuid_s& vob, uint32_t dbid, const TypeFacts& facts);
// A local copy in `vob` of a type of `global_vob`: the same meta-type, name
// and values, linked to it (its lock is the global type's).
SIM_TEST_API uint32_t add_local_type_copy(const tbs_uuid_s& vob, const tbs_uuid_s& global_vob,
                                          uint32_t global_dbid);
// The dbid of a type the VOB made for itself ("file", "directory" of
// VOB_MTYPE_ELEMENT_TYPE, "main" of VOB_MTYPE_BRANCH_TYPE); 0 for any other.
SIM_TEST_API uint32_t predefined_type(const tbs_uuid_s& vob, vob_mtype_t mtype,
                                      const std::string& name);

}  // namespace sim_test
