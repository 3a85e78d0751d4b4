// sim_test, VOBs: builders and views of the VOB store.
#include "sim_test_vobs.h"

#include <cstring>

#include "rgy.h"
#include "sim_test_registry.h"
#include "world_registry.h"
#include "world_vob.h"

namespace sim_test {

VobIds add_vob(const VobSpec& spec) {
  // v is a reference into the store, so the assignments below change the stored VOB itself.
  sim::SimVob& v = sim::vobs().add(sim::fresh_uuid(), sim::fresh_uuid());
  v.type = spec.type;
  v.pvob = spec.pvob;
  v.replicated = spec.replicated;
  // Without a tag the VOB gets no registry entries, and spec.mount has no effect because mounting
  // goes by tag.
  if (!spec.tag.empty()) {
    std::string region = spec.region;
    // The region is the one in the spec, else the registry's default, else it stays empty.
    if (region.empty() && sim::registry().default_region) region = *sim::registry().default_region;
    add_rgy_entry(RGY_KIND_VOB_TAG, vob_tag_fields(spec.tag, region, v.replica));
    add_rgy_entry(RGY_KIND_VOB_OBJECT, vob_object_fields(v.replica, v.family));
    if (spec.mount) set_mounted(spec.tag, true);
  }
  return VobIds{v.replica, v.family, v.vob_oid, v.well_known[VOB_WKOBJ_VOB]};
}

uint32_t add_vob_object(const tbs_uuid_s& vob, vob_mtype_t mtype, const std::string& pathname,
                        const std::string& link_text) {
  return sim::vobs().add_object(sim::vobs().of(vob), mtype, pathname, link_text);
}

// This redirects the table entry alone; no object is created or removed.
void set_well_known(const tbs_uuid_s& vob, vob_wkobj_t number, uint32_t dbid) {
  sim::vobs().of(vob).well_known[number] = dbid;
}

uint32_t add_vob_event(const tbs_uuid_s& vob, uint32_t dbid, vob_evkind_t kind) {
  return sim::vobs().add_event(sim::vobs().of(vob), dbid, kind);
}

void set_vob_lock(const tbs_uuid_s& vob, const VobLock& lock) {
  sim::SimVob& v = sim::vobs().of(vob);
  sim::SimVobLock& l = v.lock;
  l.locked = lock.locked;
  l.inconsistent = lock.inconsistent;
  l.obsolete = lock.obsolete;
  l.users = lock.users;
  l.comment = lock.comment;
  // Locking leaves a lock event on the VOB's own object. Storing an unlocked state records no
  // event.
  if (lock.locked) sim::vobs().add_event(v, v.well_known[VOB_WKOBJ_VOB], VOB_EVKIND_LOCK);
}

VobLock vob_lock(const tbs_uuid_s& vob) {
  const sim::SimVobLock& l = sim::vobs().of(vob).lock;
  return VobLock{l.locked, l.inconsistent, l.obsolete, l.users, l.comment};
}

void set_vob_owner(const tbs_uuid_s& vob, const VobOwner& owner) {
  sim::set_owner(sim::vobs().of(vob), owner.user, owner.group, owner.groups);
}

// Decodes the packed owner record: user in bytes 0 to 33, group in 34 to 67, a 4-byte group count
// at 68, then 34 bytes for each further group from 72 on. With two groups they start at 72 and
// 106, and the record ends at 140.
VobOwner vob_owner(const tbs_uuid_s& vob) {
  const std::vector<unsigned char>& r = sim::vobs().of(vob).owner;
  VobOwner o{};
  std::memcpy(&o.user, &r[0], 34);
  std::memcpy(&o.group, &r[34], 34);
  int32_t n = 0;
  std::memcpy(&n, &r[68], sizeof n);
  // The vector must have its full size before the loop, which copies into existing elements.
  o.groups.resize(n);
  for (int32_t i = 0; i < n; ++i) std::memcpy(&o.groups[i], &r[72 + 34 * i], 34);
  return o;
}

void set_protect_scan(const tbs_uuid_s& vob, int objects, int rounds) {
  sim::vobs().of(vob).scan_objects = objects;
  sim::vobs().of(vob).scan_rounds = rounds;
}

void add_vob_view(const tbs_uuid_s& vob, const tbs_uuid_s& view, bool resolvable) {
  sim::SimVob& v = sim::vobs().of(vob);
  // View ids count from 1: the size is read before the push, so the first view gets 1 and the
  // second 2.
  v.views.push_back(sim::SimVobView{vob_view_id_t(v.views.size() + 1), view, resolvable});
}

std::optional<VobFacts> vob_facts(const tbs_uuid_s& replica) {
  // A deleted VOB that is still in the store is found too, with its deleted flag among the facts;
  // an unknown replica gives nullopt.
  for (auto& v : sim::vobs().vobs)
    if (tbs_uuid_eq(&v.replica, &replica))
      return VobFacts{v.deleted, v.type, v.gpath, v.host, v.hpath, v.text, v.family};
  return std::nullopt;
}

long live_vobs() {
  long n = 0;
  // Deleted VOBs can stay in the list, so its size is not the answer: three entries with one
  // deleted give 2.
  for (const auto& v : sim::vobs().vobs) n += v.deleted ? 0 : 1;
  return n;
}

}  // namespace sim_test
