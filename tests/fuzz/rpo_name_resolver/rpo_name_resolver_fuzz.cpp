// Fuzzes name resolution against a small world (sim_test_view_world.h): the
// first byte picks where the name starts (nowhere, the view root, inside
// the dynamic view's VOB, the snapshot root, or an object selector's kind),
// the rest is appended. out is null exactly when the status is 1002, and no
// handle, entry or cursor is left live.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rpo_name_resolver.h"
#include "rpo_status_codes.h"
#include "sim_test_view_world.h"

namespace {
void check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim_test::SimViewWorld& w = sim_test::view_world();
  if (size == 0 || size > 2200) return 0;
  const std::string prefixes[] = {"",       w.root,  w.root + "/dev/vobs_src/", w.snapshot,
                                  "lbtype:", "dbid:", "oid:",                      "vob:"};
  std::string name = prefixes[data[0] % (sizeof prefixes / sizeof prefixes[0])];
  for (size_t i = 1; i < size; ++i) name += data[i] ? char(data[i]) : '/';

  GCL_Status st;
  GCL_HandleBase* out = nullptr;
  RPO_NameResolver().resolve(st, out, name.c_str());
  check((out == nullptr) == (st.value() == RPO_E_NOT_FOUND));
  delete out;
  for (const char* counter : {"ws.handles", "rgy.entries", "rgy.cursors", "view.servers"})
    check(sim_test::live(counter) == 0);
  return 0;
}
