// Values and pool maps (RPO_Value, RPO_PoolMap): copies and assignments
// with each allocation failing in turn leave the object whole, as it was or
// as the operation makes it; a value's payload is never freed twice.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libobj/rpo/rpo_test.h"
#include "rpo_pool_map.h"
#include "rpo_value.h"
#include "support/failure_sweep.h"

// Named, so that its helpers keep apart from those of the sources compiled
// beside it.
namespace rpo_core_failure_sweep {

using velo_test::sweep_failures;

std::string text(const GCL_String& s) { return std::string(s.c_str(), s.length()); }

std::string state_of(const RPO_Value& v) {
  const vob_value_s& raw = v.value();
  std::string s = std::to_string(raw.type) + ":";
  if (raw.type == VOB_VTYPE_STRING) return s + (raw.u.s ? raw.u.s : "(none)");
  if (raw.type == VOB_VTYPE_OPAQUE) {
    const auto* bytes = static_cast<const unsigned char*>(raw.u.bytes.p);
    for (uint32_t k = 0; bytes && k < raw.u.bytes.len; ++k) s += std::to_string(bytes[k]) + ".";
    return s;
  }
  return s + std::to_string(raw.u.i);
}

vob_value_s string_value(const char* text) {
  vob_value_s v{};
  v.type = VOB_VTYPE_STRING;
  v.u.s = const_cast<char*>(text);
  return v;
}

class RpoCoreFailureSweep : public RpoTest {};

TEST_F(RpoCoreFailureSweep, Value) {
  unsigned char bytes[] = {1, 2, 3, 4, 5};
  vob_value_s opaque{};
  opaque.type = VOB_VTYPE_OPAQUE;
  opaque.u.bytes.p = bytes;
  opaque.u.bytes.len = sizeof bytes;
  const RPO_Value text_value(string_value("a value longer than the one it replaces"));
  const RPO_Value opaque_value(opaque);
  const auto make = [] { return std::make_unique<RPO_Value>(string_value("mine")); };
  using X = RPO_Value;
  sweep_failures<X>(
      {
          {"assignment", make, [&](X& x) { x = text_value; }},
          {"assignment of bytes", make, [&](X& x) { x = opaque_value; }},
          {"copy", make, [](X& x) { X copy(x); }},
      },
      state_of);
}

std::string state_of(const RPO_PoolMap& map) {
  std::string s;
  for (KT_TMapActiveIterator<GCL_String, GCL_String> it(map); !it.IsDone(); it.Next())
    s += text(*it.CurrentItem()) + ">" + text(*it.CurrentValue()) + " ";
  GCL_Status st;
  GCL_String kept;
  map.scribe(st, kept);
  return s + "| " + text(kept);
}

TEST_F(RpoCoreFailureSweep, PoolMap) {
  GCL_Status st;
  const RPO_PoolMap theirs(st, GCL_String("a:b;c:d;e:f"), 8);
  ASSERT_TRUE(st.is_ok());
  const auto make = [] {
    GCL_Status local;
    return std::make_unique<RPO_PoolMap>(local, GCL_String("x:y"), 8);
  };
  using X = RPO_PoolMap;
  sweep_failures<X>(
      {
          {"assignment", make, [&](X& x) { x = theirs; }},
          {"assignment of the bindings", make,
           [&](X& x) { x = static_cast<const KT_TMap<GCL_String, GCL_String>&>(theirs); }},
          {"copy", make, [](X& x) { X copy(x); }},
      },
      state_of);
}

}  // namespace rpo_core_failure_sweep
