/*
 * Creates, finds and deletes hyperlinks that may span several VOBs. add puts one object for the
 * link into each VOB involved, all under one oid, and records the link once in links. Two maps
 * lead from a VOB token with a dbid or a handle to the index of that record. Deleting erases the
 * objects but only marks the record not live, so the stored indexes stay right. A hook set up
 * during static initialization gives added VOBs their predefined link types.
 */
#include "world_vob_hlink.h"

#include "sim_probe.h"
#include "world_vob_attr.h"
#include "world_vob_obj.h"
#include "world_vob_type.h"

namespace sim {

// The maps keep entries of removed links, hence the live test. The pointer leads into the links
// vector, so a later add may invalidate it.
SimHlink* HlinkWorld::by_dbid(uintptr_t vob, uint32_t dbid) {
  auto it = m_by_dbid.find(Key(vob, dbid));
  return it != m_by_dbid.end() && links[it->second].live ? &links[it->second] : nullptr;
}

SimHlink* HlinkWorld::by_handle(uintptr_t vob, uint32_t handle) {
  auto it = m_by_handle.find(Key(vob, handle));
  return it != m_by_handle.end() && links[it->second].live ? &links[it->second] : nullptr;
}

// Types are matched across VOBs by name, since a dbid means something only within its own VOB.
uint32_t HlinkWorld::type_copy(SimVob& from, uint32_t type, SimVob& into) {
  if (from.token == into.token) return type;
  const std::string name = objects().extra(from, type).name;
  if (uint32_t d = find_type(into, VOB_MTYPE_HYPERLINK_TYPE, name)) return d;
  uint32_t d = new_type(into, VOB_MTYPE_HYPERLINK_TYPE, name, nullptr);
  hltype(into, d) = hltype(from, type);
  return d;
}

size_t HlinkWorld::add(SimVob& home, uint32_t type, SimVob* from, uint32_t fdbid,
                       const std::string& ftext, SimVob* to, uint32_t tdbid,
                       const std::string& ttext) {
  SimHlink l;
  l.home = home.token;
  uint32_t dbid = vobs().add_object(home, VOB_MTYPE_HYPERLINK, std::string());
  objects().add_event(home, dbid, VOB_EVKIND_CREATION, nullptr);
  l.oid = objects().oid(home, dbid);
  l.dbids[home.token] = dbid;
  l.types[home.token] = type;
  for (SimVob* end : {from, to}) {
    // Skips a VOB that already has the object: with home and from in one VOB and to in another,
    // two objects result, not three.
    if (!end || l.dbids.count(end->token)) continue;
    uint32_t copy = vobs().add_object(*end, VOB_MTYPE_HYPERLINK, std::string());
    objects().set_oid(*end, copy, l.oid);
    l.dbids[end->token] = copy;
    l.types[end->token] = type_copy(home, type, *end);
  }
  // Handles are drawn from one counter, so the first link gets 500 for from and 501 for to.
  if (from) l.from = SimHlinkEnd{from->token, fdbid, ftext, false, m_next_handle++};
  if (to) l.to = SimHlinkEnd{to->token, tdbid, ttext, false, m_next_handle++};
  else l.to.text = ttext;
  links.push_back(l);
  const size_t at = links.size() - 1;
  // Indexes are stored because growing the vector would break pointers.
  for (const auto& d : l.dbids) m_by_dbid[Key(d.first, d.second)] = at;
  for (const SimHlinkEnd* end : {&l.from, &l.to})
    if (end->vob) m_by_handle[Key(end->vob, end->handle)] = at;
  return at;
}

void HlinkWorld::remove(SimHlink& link) {
  // A VOB whose token no longer resolves is skipped.
  for (const auto& d : link.dbids)
    if (SimVob* v = vob_of_token(d.first)) erase_object(*v, d.second);
  link.live = false;
}

bool HlinkWorld::type_in_use(uintptr_t vob, uint32_t type) const {
  for (const auto& l : links) {
    // Removed links keep their types map and must not count as uses.
    if (!l.live) continue;
    auto it = l.types.find(vob);
    if (it != l.types.end() && it->second == type) return true;
  }
  return false;
}

namespace {

// Every VOB has the guard and merge hyperlink types as well-known objects.
void add_predefined_hlink_types(SimVob& vob) {
  uint32_t guard = new_type(vob, VOB_MTYPE_HYPERLINK_TYPE, "GuardLink", nullptr);
  objects().extra(vob, guard).predefined = true;
  vob.well_known[VOB_WKOBJ_GUARD_HLTYPE] = guard;
  uint32_t merge = new_type(vob, VOB_MTYPE_HYPERLINK_TYPE, "Merge", nullptr);
  objects().extra(vob, merge).predefined = true;
  vob.well_known[VOB_WKOBJ_MERGE_HLTYPE] = merge;
}

struct HlinkTypeHooks {
  HlinkTypeHooks() {
    vobs().on_add(add_predefined_hlink_types);
  }
} g_hlink_type_hooks;

}  // namespace

}  // namespace sim
