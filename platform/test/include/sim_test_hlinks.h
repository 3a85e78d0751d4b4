// sim_test, hyperlinks: hyperlinks between objects of one or two VOBs, held
// in a VOB of their own choosing, and the values of hyperlink types. Every
// VOB holds the well-known guard (26) and merge (27) hyperlink types.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim_test.h"
#include "tbs.h"
#include "vob_type.h"

namespace sim_test {

struct HlinkEndSpec {
  tbs_uuid_s vob{};  // null: no object at this end (to end only)
  uint32_t dbid = 0;
  std::string text;
  bool unavailable = false;
};
struct HlinkSpec {
  tbs_uuid_s home{};   // the VOB that holds it
  uint32_t type = 0;   // a hyperlink type of home; copied into the ends' VOBs
  HlinkEndSpec from, to;
  bool untypable = false;
};
struct HlinkIds {
  uint32_t dbid;         // in home
  uint32_t from_handle;  // valid in the from end's VOB
  uint32_t to_handle;    // valid in the to end's VOB; 0 without a to end
};
SIM_TEST_API HlinkIds add_hlink(const HlinkSpec& spec);
// The hyperlink's dbid in another VOB that knows it (0 when none), and its
// type's copy there.
SIM_TEST_API uint32_t hlink_dbid_in(const tbs_uuid_s& home, uint32_t dbid, const tbs_uuid_s& vob);
SIM_TEST_API uint32_t hlink_type_in(const tbs_uuid_s& home, uint32_t dbid, const tbs_uuid_s& vob);
// Whether the hyperlink still exists.
SIM_TEST_API bool hlink_exists(const tbs_uuid_s& home, uint32_t dbid);
// The texts a creation recorded besides the two end texts.
SIM_TEST_API std::vector<std::string> hlink_extras(const tbs_uuid_s& home, uint32_t dbid);

struct HltypeFacts {
  vob_occurs_t from_occurs = VOB_OCCURS_NULL, to_occurs = VOB_OCCURS_NULL;
  std::vector<uint32_t> attr_types;
};
SIM_TEST_API uint32_t add_hltype(const tbs_uuid_s& vob, const std::string& name,
                                 const HltypeFacts& facts = HltypeFacts());
SIM_TEST_API HltypeFacts hltype_facts(const tbs_uuid_s& vob, uint32_t dbid);

}  // namespace sim_test
