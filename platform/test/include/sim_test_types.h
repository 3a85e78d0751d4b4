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

namespace sim_test {

struct TypeFacts {
  int occurs = 0;
  int globalness = 0;
  int master_kind = 0;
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

// A new type object (meta-type 13 to 18 or 20) named `name`.
SIM_TEST_API uint32_t add_type(const tbs_uuid_s& vob, int mtype, const std::string& name,
                               const TypeFacts& facts = TypeFacts());
// The stored values of a type of the VOB; set_type_facts replaces them.
SIM_TEST_API TypeFacts type_facts(const tbs_uuid_s& vob, uint32_t dbid);
SIM_TEST_API void set_type_facts(const tbs_uuid_s& vob, uint32_t dbid, const TypeFacts& facts);
// A local copy in `vob` of a type of `global_vob`: the same meta-type, name
// and values, linked to it (its lock is the global type's).
SIM_TEST_API uint32_t add_local_type_copy(const tbs_uuid_s& vob, const tbs_uuid_s& global_vob,
                                          uint32_t global_dbid);
// The dbid of a type the VOB made for itself ("file", "directory" of
// meta-type 13, "main" of 14); 0 for any other.
SIM_TEST_API uint32_t predefined_type(const tbs_uuid_s& vob, int mtype, const std::string& name);

}  // namespace sim_test
