// sim_test, type objects: builders and views of the type facts.
#include "sim_test_types.h"

#include <stdexcept>

#include "sim_test_objects.h"
#include "world_vob_type.h"

namespace sim_test {

namespace {

// The two fact records have the same fields.
template <class To, class From>
To convert(const From& f) {
  // Serves both directions, from the fixture's record to the world's and back, by relying on equal
  // field names. A field added to both records must be added here too, or it is silently lost on
  // the way in and on the way out.
  To t;
  t.occurs = f.occurs;
  t.globalness = f.globalness;
  t.master_kind = f.master_kind;
  t.supertype = f.supertype;
  t.manager = f.manager;
  t.ptime = f.ptime;
  t.mergetype = f.mergetype;
  t.gateway = f.gateway;
  // Rebuilt pair by pair, so the two records may use different pair types.
  for (const auto& e : f.filters) t.filters.emplace_back(e.first, e.second);
  return t;
}

}  // namespace

uint32_t add_type(const tbs_uuid_s& vob, vob_mtype_t mtype, const std::string& name,
                  const TypeFacts& facts) {
  if (!sim::is_type_mtype(mtype)) throw std::logic_error("sim_test: not a type meta-type");
  return sim::add_type(sim::vobs().of(vob), mtype, name, convert<sim::SimTypeFacts>(facts));
}

TypeFacts type_facts(const tbs_uuid_s& vob, uint32_t dbid) {
  return convert<TypeFacts>(sim::types().facts(sim::vobs().of(vob), dbid));
}

// Replaces all the facts; to change one, read them with type_facts, alter it and write them back.
void set_type_facts(const tbs_uuid_s& vob, uint32_t dbid, const TypeFacts& facts) {
  sim::types().facts(sim::vobs().of(vob), dbid) = convert<sim::SimTypeFacts>(facts);
}

uint32_t add_local_type_copy(const tbs_uuid_s& vob, const tbs_uuid_s& global_vob,
                             uint32_t global_dbid) {
  sim::SimVob& global = sim::vobs().of(global_vob);
  auto it = global.objects.find(global_dbid);
  // Tested before the copy is made, so a wrong dbid leaves the local VOB without a stray type.
  if (it == global.objects.end() || !sim::is_type_mtype(it->second.mtype))
    throw std::logic_error("sim_test: no type of that dbid in the global VOB");
  // Name and facts are copied once, at this moment; the link set next is what ties the copy to its
  // global type.
  uint32_t local = sim::add_type(sim::vobs().of(vob), it->second.mtype,
                                 sim::types().name_of(global, global_dbid),
                                 sim::types().facts(global, global_dbid));
  link_global_type(vob, local, global_vob, global_dbid);
  return local;
}

uint32_t predefined_type(const tbs_uuid_s& vob, vob_mtype_t mtype, const std::string& name) {
  // Any other name gives 0 without a lookup, even if the VOB has a type called that.
  if (name != "file" && name != "directory" && name != "main") return 0;
  return sim::types().find(sim::vobs().of(vob), mtype, name);
}

}  // namespace sim_test
