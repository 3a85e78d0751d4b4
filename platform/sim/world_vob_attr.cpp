// Attribute and trigger types, attributes and triggers of the simulated world.
#include "world_vob_attr.h"

#include <cstring>
#include <new>

#include "sim_probe.h"
#include "stg.h"
#include "world_vob_obj.h"
#include "world_vob_type.h"

namespace sim {

// Only the payload field that v.type calls for is filled; the others keep their defaults, which
// operator== relies on. The payload is copied, so the result does not depend on v afterwards. A
// null string becomes an empty one, and a null opaque pointer leaves bytes empty whatever its
// length says.
SimValue SimValue::of(const vob_value_s& v) {
  SimValue s;
  s.type = v.type;
  switch (v.type) {
    case VOB_VTYPE_INTEGER: s.i = v.u.i; break;
    case VOB_VTYPE_REAL: s.r = v.u.r; break;
    case VOB_VTYPE_TIME: s.t = v.u.t; break;
    case VOB_VTYPE_STRING: s.bytes = v.u.s ? v.u.s : ""; break;
    case VOB_VTYPE_OPAQUE:
      if (v.u.bytes.p) s.bytes.assign(static_cast<const char*>(v.u.bytes.p), v.u.bytes.len);
      break;
    default: break;
  }
  return s;
}

// The string or opaque pointer is borrowed from bytes, so the record is good only while this value
// lives and bytes is not changed. Code that needs a record outliving the value goes through
// put_value instead.
vob_value_s SimValue::record() const {
  vob_value_s v;
  // Clears the whole union, so a type without a payload case yields zeros instead of stack
  // contents.
  std::memset(&v, 0, sizeof v);
  v.type = type;
  switch (type) {
    case VOB_VTYPE_INTEGER: v.u.i = i; break;
    case VOB_VTYPE_REAL: v.u.r = r; break;
    case VOB_VTYPE_TIME: v.u.t = t; break;
    case VOB_VTYPE_STRING: v.u.s = const_cast<char*>(bytes.c_str()); break;
    case VOB_VTYPE_OPAQUE:
      v.u.bytes.p = const_cast<char*>(bytes.data());
      v.u.bytes.len = uint32_t(bytes.size());
      break;
    default: break;
  }
  return v;
}

// All payload fields can be compared without a switch, because of() leaves the unused ones at
// their defaults. Values of different types differ even when they look alike: integer 1 is not
// equal to real 1.0.
bool SimValue::operator==(const SimValue& o) const {
  return type == o.type && i == o.i && r == o.r && t == o.t && bytes == o.bytes;
}

// The maps are keyed by the carrying object, not by the type, so every entry of the VOB has to be
// looked through. Entries whose list is empty count as no use.
bool AttrWorld::in_use(const SimVob& vob, uint32_t type) const {
  for (const auto& e : m_attrs)
    if (e.first.first == vob.token)
      for (const auto& a : e.second)
        if (a.type == type) return true;
  for (const auto& e : m_triggers)
    if (e.first.first == vob.token)
      for (const auto& t : e.second)
        if (t.type == type) return true;
  return false;
}

// Removes the uses but leaves the map entries in place, possibly with empty lists, which in_use
// passes over.
void AttrWorld::detach(const SimVob& vob, uint32_t type) {
  for (auto& e : m_attrs)
    if (e.first.first == vob.token)
      for (auto it = e.second.begin(); it != e.second.end();)
        it = it->type == type ? e.second.erase(it) : it + 1;
  for (auto& e : m_triggers)
    if (e.first.first == vob.token)
      for (auto it = e.second.begin(); it != e.second.end();)
        it = it->type == type ? e.second.erase(it) : it + 1;
}

// The dbid is dropped in each role it may have, as a type definition and as an object carrying
// attributes or triggers; erasing an absent key does nothing. Uses of a type on other objects are
// not touched here, that is what detach does.
void AttrWorld::forget(const SimVob& vob, uint32_t dbid) {
  Key k(vob.token, dbid);
  m_attypes.erase(k);
  m_trtypes.erase(k);
  m_attrs.erase(k);
  m_triggers.erase(k);
}

void AttrWorld::reset() {
  m_attypes.clear();
  m_trtypes.clear();
  m_attrs.clear();
  m_triggers.clear();
}

namespace {

// A block of area, or std::bad_alloc: the stand-in never writes through a
// null block.
void* block(stg_area_t area, size_t bytes) {
  void* p = stg_alloc(area, bytes);
  if (!p) throw std::bad_alloc();
  return p;
}

// A value record in area with its payload in area too.
void put_value(const SimValue& s, stg_area_t area, vob_value_s* out) {
  *out = s.record();
  // At this point out still points into s. The string and opaque cases swap that pointer for a
  // copy in area, so the record can outlive s. A string takes one byte more than its length for
  // the terminator: "abc" takes 4.
  if (s.type == VOB_VTYPE_STRING) {
    out->u.s = static_cast<char*>(block(area, s.bytes.size() + 1));
    std::memcpy(out->u.s, s.bytes.c_str(), s.bytes.size() + 1);
  } else if (s.type == VOB_VTYPE_OPAQUE) {
    out->u.bytes.p = block(area, s.bytes.size());
    std::memcpy(out->u.bytes.p, s.bytes.data(), s.bytes.size());
  }
}

// Two blocks may result, the record and its payload, both from the same area.
vob_value_s* new_value(const SimValue& s, stg_area_t area) {
  auto* v = static_cast<vob_value_s*>(block(area, sizeof(vob_value_s)));
  put_value(s, area, v);
  return v;
}

char* dup(stg_area_t area, const std::string& s) {
  char* p = static_cast<char*>(block(area, s.size() + 1));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

}  // namespace

// The cleared record is what marks an absent default or bound: its pointer stays null, and
// attype_of reads null as not given. The result is always 0; a failed allocation leaves through
// bad_alloc instead, with info partly filled.
int fill_vinfo(const SimAttype& a, stg_area_t area, vob_attype_vinfo_s* info) {
  std::memset(info, 0, sizeof *info);
  info->kind = a.kind;
  if (a.def) info->default_value = new_value(*a.def, area);
  if (a.lo) info->lo = new_value(*a.lo, area);
  info->lo_excl = a.lo_excl;
  if (a.hi) info->hi = new_value(*a.hi, area);
  info->hi_excl = a.hi_excl;
  // With no enums the pointer stays null and the count below becomes 0.
  if (!a.enums.empty()) {
    info->enums = static_cast<vob_value_s*>(block(area, sizeof(vob_value_s) * a.enums.size()));
    for (size_t i = 0; i < a.enums.size(); ++i) put_value(a.enums[i], area, &info->enums[i]);
  }
  info->enum_count = int32_t(a.enums.size());
  return 0;
}

// The reverse of fill_vinfo. Everything is copied deeply, so the area behind info may be released
// once this returns.
SimAttype attype_of(const vob_attype_vinfo_s& info) {
  SimAttype a;
  a.kind = info.kind;
  if (info.default_value) a.def = SimValue::of(*info.default_value);
  if (info.lo) a.lo = SimValue::of(*info.lo);
  a.lo_excl = info.lo_excl != 0;
  if (info.hi) a.hi = SimValue::of(*info.hi);
  a.hi_excl = info.hi_excl != 0;
  // A null list is taken as empty even with a positive count, and a zero or negative count ends
  // the loop at once.
  for (int32_t i = 0; info.enums && i < info.enum_count; ++i)
    a.enums.push_back(SimValue::of(info.enums[i]));
  return a;
}

int fill_trinfo(const SimTrtype& t, stg_area_t area, vob_trtype_info_s* info) {
  std::memset(info, 0, sizeof *info);
  info->global = t.global;
  info->print = t.print;
  info->kind = t.kind;
  info->obj_kind.value = t.obj_kind;
  // The size comes from the record's array here and from SimTrtype's in trtype_of, so both arrays
  // must keep the same size.
  std::memcpy(info->ops, t.ops, sizeof info->ops);
  info->action_count = int32_t(t.actions.size());
  info->actions = static_cast<vob_trtype_action_s*>(
      block(area, sizeof(vob_trtype_action_s) * t.actions.size()));
  for (size_t i = 0; i < t.actions.size(); ++i) {
    info->actions[i].kind = t.actions[i].first;
    info->actions[i].text = dup(area, t.actions[i].second);
  }
  info->user_count = int32_t(t.users.size());
  info->users = static_cast<char**>(block(area, sizeof(char*) * t.users.size()));
  for (size_t i = 0; i < t.users.size(); ++i) info->users[i] = dup(area, t.users[i]);
  info->restriction_count = int32_t(t.restrictions.size());
  info->restrictions = static_cast<vob_trtype_restriction_s*>(
      block(area, sizeof(vob_trtype_restriction_s) * t.restrictions.size()));
  for (size_t i = 0; i < t.restrictions.size(); ++i) {
    info->restrictions[i].mtype = t.restrictions[i].first;
    info->restrictions[i].dbid = t.restrictions[i].second;
  }
  return 0;
}

// The reverse of fill_trinfo, with owned copies throughout. A null array is taken as empty, and a
// null text or user name becomes an empty string.
SimTrtype trtype_of(const vob_trtype_info_s& info) {
  SimTrtype t;
  t.global = info.global != 0;
  t.print = info.print != 0;
  t.kind = info.kind;
  t.obj_kind = info.obj_kind.value;
  std::memcpy(t.ops, info.ops, sizeof t.ops);
  for (int32_t i = 0; info.actions && i < info.action_count; ++i)
    t.actions.emplace_back(info.actions[i].kind,
                           info.actions[i].text ? info.actions[i].text : "");
  for (int32_t i = 0; info.users && i < info.user_count; ++i)
    t.users.push_back(info.users[i] ? info.users[i] : "");
  for (int32_t i = 0; info.restrictions && i < info.restriction_count; ++i)
    t.restrictions.emplace_back(info.restrictions[i].mtype, info.restrictions[i].dbid);
  return t;
}

// Both name stores are asked, the type store first. Callers such as type_copy take 0 to mean that
// the name is unknown.
uint32_t find_type(SimVob& vob, vob_mtype_t mtype, const std::string& name) {
  if (uint32_t d = types().find(vob, mtype, name)) return d;
  return objects().named(vob, mtype, name);
}

// The object comes first because both name stores and the event need its dbid. Its pathname is
// empty, as a type is found by name. ev may be null, as it is for the predefined hyperlink types.
uint32_t new_type(SimVob& vob, vob_mtype_t mtype, const std::string& name,
                  const vob_event_info_s* ev) {
  uint32_t dbid = vobs().add_object(vob, mtype, std::string());
  types().named(vob, dbid, mtype, name);
  SimObjectExtra& x = objects().extra(vob, dbid);
  x.named = true;
  // HlinkWorld::type_copy reads the name back from here to find or make the same type in another
  // VOB.
  x.name = name;
  objects().add_event(vob, dbid, VOB_EVKIND_CREATION, ev);
  return dbid;
}

}  // namespace sim
