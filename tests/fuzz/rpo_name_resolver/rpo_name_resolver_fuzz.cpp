// Fuzzes name resolution against a small world (a dynamic and a snapshot
// view, a VOB with a few objects): the first byte picks where the name
// starts (nowhere, the view root, inside the dynamic view's VOB, the
// snapshot root), the rest is appended. out is null exactly when the status
// is 1002, and no handle, entry or cursor is left live.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "rpo_name_resolver.h"
#include "sim_test.h"
#include "sim_test_registry.h"
#include "sim_test_views.h"
#include "sim_test_vobs.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The world's directories go when the run ends.
void remove_at_exit(const std::string& dir) {
  static std::string* kept = new std::string(dir);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(*kept, ignored);
  });
}

struct World {
  std::string root, snapshot;
  World() {
    char templ[] = "/tmp/velo-fuzz-XXXXXX";
    std::string base = mkdtemp(templ);
    remove_at_exit(base);
    root = base + "/view";
    snapshot = base + "/ws";
    mkdir(root.c_str(), 0755);
    mkdir(snapshot.c_str(), 0755);
    mkdir((root + "/dev").c_str(), 0755);
    sim_test::set_default_region(std::string("home"));
    sim_test::set_view_root(root);
    sim_test::ViewSpec dev;
    dev.tag = "dev";
    dev.region = "home";
    sim_test::add_view(dev);
    sim_test::ViewSpec ws;
    ws.tag = "ws";
    ws.region = "home";
    ws.snapshot = true;
    ws.snapshot_root = snapshot;
    sim_test::add_view(ws);
    sim_test::VobSpec vob;
    vob.tag = "vobs_src";
    tbs_uuid_s replica = sim_test::add_vob(vob).replica;
    for (int mtype : {1, 7, 19, 22, 25, 26, 44})
      sim_test::add_vob_object(replica, mtype, "vobs_src/m" + std::to_string(mtype));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = new World;
  if (size == 0 || size > 2200) return 0;
  const std::string prefixes[] = {"", world->root, world->root + "/dev/vobs_src/",
                                  world->snapshot};
  std::string name = prefixes[data[0] % 4];
  for (size_t i = 1; i < size; ++i) name += data[i] ? char(data[i]) : '/';

  GCL_Status st;
  GCL_HandleBase* out = nullptr;
  RPO_NameResolver().resolve(st, out, name.c_str());
  check((out == nullptr) == (st.value() == 1002));
  check(out != nullptr || st.value() == 1002);
  delete out;
  for (const char* counter : {"ws.handles", "rgy.entries", "rgy.cursors", "view.servers"})
    check(sim_test::live(counter) == 0);
  return 0;
}
