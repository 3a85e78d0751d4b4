// sim_test, type objects: builders and views of the type facts.
#include "sim_test_types.h"

#include <stdexcept>

#include "world_vob_type.h"

namespace sim_test {

namespace {

sim::SimVob& vob_of(const tbs_uuid_s& replica) {
  for (auto& v : sim::vobs().vobs)
    if (tbs_uuid_eq(&v.replica, &replica)) return v;
  throw std::logic_error("sim_test: no VOB of that replica");
}

sim::SimTypeFacts to_sim(const TypeFacts& f) {
  sim::SimTypeFacts s;
  s.occurs = f.occurs;
  s.globalness = f.globalness;
  s.master_kind = f.master_kind;
  s.supertype = f.supertype;
  s.manager = f.manager;
  s.ptime = f.ptime;
  s.mergetype = f.mergetype;
  s.gateway = f.gateway;
  for (const auto& e : f.filters) s.filters.emplace_back(e.first, e.second);
  return s;
}

}  // namespace

uint32_t add_type(const tbs_uuid_s& vob, int mtype, const std::string& name,
                  const TypeFacts& facts) {
  if (!sim::is_type_mtype(mtype)) throw std::logic_error("sim_test: not a type meta-type");
  return sim::add_type(vob_of(vob), mtype, name, to_sim(facts));
}

TypeFacts type_facts(const tbs_uuid_s& vob, uint32_t dbid) {
  const sim::SimTypeFacts& s = sim::types().facts(vob_of(vob), dbid);
  TypeFacts f;
  f.occurs = s.occurs;
  f.globalness = s.globalness;
  f.master_kind = s.master_kind;
  f.supertype = s.supertype;
  f.manager = s.manager;
  f.ptime = s.ptime;
  f.mergetype = s.mergetype;
  f.gateway = s.gateway;
  for (const auto& e : s.filters) f.filters.emplace_back(e.first, e.second);
  return f;
}

void set_type_facts(const tbs_uuid_s& vob, uint32_t dbid, const TypeFacts& facts) {
  sim::types().facts(vob_of(vob), dbid) = to_sim(facts);
}

uint32_t predefined_type(const tbs_uuid_s& vob, int mtype, const std::string& name) {
  if (name != "file" && name != "directory" && name != "main") return 0;
  return sim::types().find(vob_of(vob), mtype, name);
}

}  // namespace sim_test
