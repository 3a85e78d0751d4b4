// sim_test, hyperlinks: builders and views of the hyperlink table.
#include "sim_test_hlinks.h"

#include <stdexcept>

#include "world_vob.h"
#include "world_vob_attr.h"
#include "world_vob_hlink.h"

namespace sim_test {

namespace {

// Builds hyperlinks and hyperlink types and reads them back. One link is a single record that can
// have a different dbid and type in each VOB, held in maps by VOB token. Most views therefore find
// the link by its home VOB and its dbid there, and throw if there is none, so that a wrong dbid
// stops the test.
sim::SimHlink& link_of(const tbs_uuid_s& home, uint32_t dbid) {
  sim::SimHlink* l = sim::hlinks().by_dbid(sim::vobs().of(home).token, dbid);
  if (!l) throw std::logic_error("sim_test: no hyperlink of that dbid");
  return *l;
}

}  // namespace

HlinkIds add_hlink(const HlinkSpec& spec) {
  sim::SimVob& home = sim::vobs().of(spec.home);
  sim::SimVob* from = &sim::vobs().of(spec.from.vob);
  sim::SimVob* to = sim::vobs().made(spec.to.vob);
  size_t at = sim::hlinks().add(home, spec.type, from, spec.from.dbid, spec.from.text, to,
                                spec.to.dbid, spec.to.text);
  // add gives a position in the list, and the reference is taken only after the insertion, which
  // could have moved the records.
  sim::SimHlink& l = sim::hlinks().links[at];
  // These marks are not arguments of add, so they are set on the finished link.
  l.untypable = spec.untypable;
  l.from.unavailable = spec.from.unavailable;
  l.to.unavailable = spec.to.unavailable;
  return HlinkIds{l.dbids[home.token], l.from.handle, l.to.handle};
}

// Translates a link's dbid in its home VOB to its dbid in another one; 0 means the link has none
// there.
uint32_t hlink_dbid_in(const tbs_uuid_s& home, uint32_t dbid, const tbs_uuid_s& vob) {
  sim::SimHlink& l = link_of(home, dbid);
  // find is used instead of [] so that asking does not add an entry for the VOB.
  auto it = l.dbids.find(sim::vobs().of(vob).token);
  return it == l.dbids.end() ? 0 : it->second;
}

uint32_t hlink_type_in(const tbs_uuid_s& home, uint32_t dbid, const tbs_uuid_s& vob) {
  sim::SimHlink& l = link_of(home, dbid);
  auto it = l.types.find(sim::vobs().of(vob).token);
  return it == l.types.end() ? 0 : it->second;
}

// Answers false for an unknown dbid instead of throwing, so it can check that a link was removed.
bool hlink_exists(const tbs_uuid_s& home, uint32_t dbid) {
  return sim::hlinks().by_dbid(sim::vobs().of(home).token, dbid) != nullptr;
}

std::vector<std::string> hlink_extras(const tbs_uuid_s& home, uint32_t dbid) {
  return link_of(home, dbid).extras;
}

uint32_t add_hltype(const tbs_uuid_s& vob, const std::string& name, const HltypeFacts& facts) {
  sim::SimVob& v = sim::vobs().of(vob);
  uint32_t dbid = sim::new_type(v, VOB_MTYPE_HYPERLINK_TYPE, name, nullptr);
  // The type object comes first, because its dbid is the key of the hyperlink facts.
  sim::SimHltype& t = sim::hlinks().hltype(v, dbid);
  t.from = facts.from_occurs;
  t.to = facts.to_occurs;
  t.attr_types = facts.attr_types;
  return dbid;
}

HltypeFacts hltype_facts(const tbs_uuid_s& vob, uint32_t dbid) {
  const sim::SimHltype& t = sim::hlinks().hltype(sim::vobs().of(vob), dbid);
  return HltypeFacts{t.from, t.to, t.attr_types};
}

}  // namespace sim_test
