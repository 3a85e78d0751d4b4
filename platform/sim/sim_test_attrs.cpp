// sim_test, attributes and triggers: builders and views of the side tables.
#include "sim_test_attrs.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "world_vob_attr.h"

namespace sim_test {

namespace {

// Lets a test set up and read back attribute types, trigger types and attributes as plain text and
// numbers. On the way in value_of parses text into a typed value, and on the way out text_of
// prints it again. The facts live in the tables of sim::attrs(), reached by VOB and dbid, and the
// views return copies of them.
sim::SimValue value_of(vob_vtype_t kind, const std::string& text) {
  sim::SimValue s;
  s.type = kind;
  char* end = nullptr;
  switch (kind) {
    case VOB_VTYPE_INTEGER: s.i = int32_t(std::strtol(text.c_str(), &end, 10)); break;
    case VOB_VTYPE_REAL: s.r = std::strtod(text.c_str(), &end); break;
    case VOB_VTYPE_TIME: s.t = time_t(std::strtoll(text.c_str(), &end, 10)); break;
    // Strings and opaque values return early, past the number check below, so an empty text is
    // valid for them.
    case VOB_VTYPE_STRING: return s.bytes = text, s;
    case VOB_VTYPE_OPAQUE:
      // Two hex digits make one byte: "0aff" gives 0x0a and 0xff. An odd last digit is left out.
      for (size_t i = 0; i + 1 < text.size(); i += 2)
        s.bytes.push_back(char(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
      return s;
    default: throw std::logic_error("sim_test: no value kind " + std::to_string(kind));
  }
  // The parser leaves end at the first character it could not use, so "12x" stops at the x and
  // throws. Empty text needs its own test, since there *end is already zero.
  if (text.empty() || *end) throw std::logic_error("sim_test: \"" + text + "\" is no value");
  return s;
}

std::string text_of(const sim::SimValue& s) {
  char buf[64];
  switch (s.type) {
    case VOB_VTYPE_INTEGER: return std::to_string(s.i);
    // Seventeen digits bring a double back exactly, but the text can differ from what was set:
    // "0.1" reads back as 0.10000000000000001.
    case VOB_VTYPE_REAL: std::snprintf(buf, sizeof buf, "%.17g", s.r); return buf;
    case VOB_VTYPE_TIME: return std::to_string(static_cast<long long>(s.t));
    case VOB_VTYPE_STRING: return s.bytes;
    case VOB_VTYPE_OPAQUE: {
      std::string out;
      // Unsigned, because a signed char of 0xff would be widened and printed as ffffffff.
      for (unsigned char c : s.bytes) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
      }
      return out;
    }
    default: return std::string();
  }
}

}  // namespace

// Replaces the whole definition: a default or bound missing from the facts ends up unset, whatever
// was there before. The default, bounds and enums are all parsed as f.kind, and a bad text throws
// before the table is touched.
void set_attype(const tbs_uuid_s& vob, uint32_t dbid, const AttypeFacts& f) {
  sim::SimAttype a;
  a.kind = f.kind;
  if (f.def) a.def = value_of(f.kind, *f.def);
  if (f.lo) a.lo = value_of(f.kind, *f.lo);
  if (f.hi) a.hi = value_of(f.kind, *f.hi);
  a.lo_excl = f.lo_excl;
  a.hi_excl = f.hi_excl;
  for (const auto& e : f.enums) a.enums.push_back(value_of(f.kind, e));
  sim::attrs().attype(sim::vobs().of(vob), dbid) = a;
}

AttypeFacts attype_facts(const tbs_uuid_s& vob, uint32_t dbid) {
  const sim::SimAttype& a = sim::attrs().attype(sim::vobs().of(vob), dbid);
  AttypeFacts f;
  f.kind = a.kind;
  if (a.def) f.def = text_of(*a.def);
  if (a.lo) f.lo = text_of(*a.lo);
  if (a.hi) f.hi = text_of(*a.hi);
  f.lo_excl = a.lo_excl;
  f.hi_excl = a.hi_excl;
  for (const auto& e : a.enums) f.enums.push_back(text_of(e));
  return f;
}

void set_trtype(const tbs_uuid_s& vob, uint32_t dbid, const TrtypeFacts& f) {
  sim::SimTrtype t;
  t.global = f.global;
  t.print = f.print;
  t.kind = f.kind;
  t.obj_kind = f.obj_kind;
  // Operation n is bit (n - 1) % 32 of word (n - 1) / 32, so 33 is bit 0 of word 1 and 256 is bit
  // 31 of word 7. Numbers outside 1 to 256 are dropped.
  for (int n : f.ops)
    if (n >= 1 && n <= 256) t.ops[(n - 1) / 32] |= 1u << ((n - 1) % 32);
  t.actions = f.actions;
  t.users = f.users;
  t.restrictions = f.restrictions;
  sim::attrs().trtype(sim::vobs().of(vob), dbid) = t;
}

TrtypeFacts trtype_facts(const tbs_uuid_s& vob, uint32_t dbid) {
  const sim::SimTrtype& t = sim::attrs().trtype(sim::vobs().of(vob), dbid);
  TrtypeFacts f;
  f.global = t.global;
  f.print = t.print;
  f.kind = t.kind;
  f.obj_kind = t.obj_kind;
  // Reading the bits gives ascending order without repeats: operations set as 5, 3, 5 come back as
  // 3, 5.
  for (int n = 1; n <= 256; ++n)
    if (t.ops[(n - 1) / 32] & (1u << ((n - 1) % 32))) f.ops.push_back(n);
  f.actions = t.actions;
  f.users = t.users;
  f.restrictions = t.restrictions;
  return f;
}

// Appends without looking for an attribute of the same type, so a repeated call gives two.
void add_attr(const tbs_uuid_s& vob, uint32_t dbid, const AttrFact& attr) {
  sim::attrs().attrs(sim::vobs().of(vob), dbid)
      .push_back({attr.type, value_of(attr.kind, attr.text)});
}

std::vector<AttrFact> attrs_of(const tbs_uuid_s& vob, uint32_t dbid) {
  std::vector<AttrFact> out;
  for (const auto& a : sim::attrs().attrs(sim::vobs().of(vob), dbid))
    out.push_back({a.type, a.value.type, text_of(a.value)});
  return out;
}

std::vector<TriggerFact> triggers_of(const tbs_uuid_s& vob, uint32_t dbid) {
  std::vector<TriggerFact> out;
  for (const auto& t : sim::attrs().triggers(sim::vobs().of(vob), dbid))
    out.push_back({t.type, t.plain, t.extra});
  return out;
}

// raise_in (declared in both sim_test_attrs.h and sim_test_elements.h) is
// defined once, in sim_test_elements.cpp: the VOB store plans raises for
// every listing.

}  // namespace sim_test
