// What the simulated world knows of hyperlinks and hyperlink types. A
// hyperlink lives in its home VOB and is known under the same oid in each
// end's VOB (a dbid per VOB), with a copy of its type in each; each end has
// a hyperlink handle valid in that end's VOB. Kept beside the VOB store,
// keyed by VOB token like the other side tables.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vob_hlink.h"
#include "world_vob.h"

namespace sim {

struct SimHlinkEnd {
  uintptr_t vob = 0;  // 0: no object at this end (to end only)
  uint32_t dbid = 0;
  std::string text;
  bool unavailable = false;
  uint32_t handle = 0;  // valid in vob
};

struct SimHlink {
  bool live = true;
  tbs_oid_s oid{};
  uintptr_t home = 0;
  std::map<uintptr_t, uint32_t> dbids;  // the hyperlink object in each VOB that knows it
  std::map<uintptr_t, uint32_t> types;  // the type's copy in each of those VOBs
  SimHlinkEnd from, to;
  bool untypable = false;
  std::vector<std::string> extras;  // the texts only recorded
};

struct SimHltype {
  vob_occurs_t from = 0, to = 0;
  std::vector<uint32_t> attr_types;
};

class HlinkWorld {
 public:
  using Key = std::pair<uintptr_t, uint32_t>;

  std::vector<SimHlink> links;  // in creation order; deleted ones stay, not live

  SimHlink* by_dbid(uintptr_t vob, uint32_t dbid);
  SimHlink* by_handle(uintptr_t vob, uint32_t handle);
  SimHltype& hltype(const SimVob& vob, uint32_t dbid) { return m_hltypes[Key(vob.token, dbid)]; }
  // The hyperlink type of that name in the VOB, made (a plain copy) when missing.
  uint32_t type_copy(SimVob& from, uint32_t type, SimVob& into);
  // A new hyperlink: its object in home and in both ends' VOBs, handles at
  // both ends, the type copied where needed; its index in links.
  size_t add(SimVob& home, uint32_t type, SimVob* from, uint32_t fdbid, const std::string& ftext,
             SimVob* to, uint32_t tdbid, const std::string& ttext);
  void remove(SimHlink& link);
  bool type_in_use(uintptr_t vob, uint32_t type) const;
  // Drops what a deleted hyperlink type held.
  void forget_type(const SimVob& vob, uint32_t dbid) { m_hltypes.erase(Key(vob.token, dbid)); }

  void reset() {
    links.clear();
    m_hltypes.clear();
    m_by_dbid.clear();
    m_by_handle.clear();
  }

 private:
  std::map<Key, size_t> m_by_dbid;    // (VOB, dbid) -> index in links
  std::map<Key, size_t> m_by_handle;  // (VOB, handle) -> index in links
  std::map<Key, SimHltype> m_hltypes;
  uint32_t m_next_handle = 500;
};

HlinkWorld& hlinks();  // world().hlinks()

}  // namespace sim
