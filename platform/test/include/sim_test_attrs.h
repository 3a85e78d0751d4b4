// sim_test, attributes and triggers: definitions of attribute and trigger
// types, the attributes and triggers attached to objects, and planned raises
// from inside the listing calls. Values appear as texts: decimal integers
// and times, reals as "%.17g", strings as they stand, opaque bytes in hex.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim_test.h"
#include "tbs.h"
#include "vob.h"

namespace sim_test {

struct AttypeFacts {
  vob_vtype_t kind = VOB_VTYPE_NONE;
  std::optional<std::string> def, lo, hi;
  bool lo_excl = false, hi_excl = false;
  std::vector<std::string> enums;  // in the stored order

  bool operator==(const AttypeFacts& o) const {
    return kind == o.kind && def == o.def && lo == o.lo && hi == o.hi && lo_excl == o.lo_excl &&
           hi_excl == o.hi_excl && enums == o.enums;
  }
};
// The texts are read by the kind (throws std::logic_error when one is no
// value of it).
SIM_TEST_API void set_attype(const tbs_uuid_s& vob, uint32_t dbid, const AttypeFacts& facts);
SIM_TEST_API AttypeFacts attype_facts(const tbs_uuid_s& vob, uint32_t dbid);

struct TrtypeFacts {
  bool global = false, print = false;
  int kind = 0;
  uint32_t obj_kind = 0;
  std::vector<int> ops;  // rising
  std::vector<std::pair<int, std::string>> actions;
  std::vector<std::string> users;
  std::vector<std::pair<int, uint32_t>> restrictions;

  bool operator==(const TrtypeFacts& o) const {
    return global == o.global && print == o.print && kind == o.kind && obj_kind == o.obj_kind &&
           ops == o.ops && actions == o.actions && users == o.users &&
           restrictions == o.restrictions;
  }
};
SIM_TEST_API void set_trtype(const tbs_uuid_s& vob, uint32_t dbid, const TrtypeFacts& facts);
SIM_TEST_API TrtypeFacts trtype_facts(const tbs_uuid_s& vob, uint32_t dbid);

// Attributes of an object in attach order: (type, kind, text).
struct AttrFact {
  uint32_t type;
  vob_vtype_t kind;
  std::string text;
  bool operator==(const AttrFact& o) const {
    return type == o.type && kind == o.kind && text == o.text;
  }
};
SIM_TEST_API void add_attr(const tbs_uuid_s& vob, uint32_t dbid, const AttrFact& attr);
SIM_TEST_API std::vector<AttrFact> attrs_of(const tbs_uuid_s& vob, uint32_t dbid);

struct TriggerFact {
  uint32_t type;
  bool plain;
  int extra;
  bool operator==(const TriggerFact& o) const {
    return type == o.type && plain == o.plain && extra == o.extra;
  }
};
SIM_TEST_API std::vector<TriggerFact> triggers_of(const tbs_uuid_s& vob, uint32_t dbid);

// The nth call (from now) of a listing call ("vob_obj_next_attrs",
// "vob_ob_next_objs") raises code through pfm_raise once its cursor is open.
SIM_TEST_API void raise_in(const std::string& call, long nth, int code);

}  // namespace sim_test
