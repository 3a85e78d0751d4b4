// Name resolution against making the same handle directly, for a VOB
// object, a view tag, the view root and a path in a snapshot view: time per
// call and the outside calls each makes (counters, per iteration). Every
// failed interpretation before the right one costs its outside work; the
// target is the view-tag case within twice the direct construction.
// Run by hand from a RelWithDebInfo build without sanitizers.
#include <benchmark/benchmark.h>

#include <string>

#include "rpo_name_resolver.h"
#include "rpo_view_root.h"
#include "rpo_view_tag.h"
#include "rpo_vob_object.h"
#include "sim_test.h"
#include "sim_test_view_world.h"
#include "ws.h"

namespace {

// The outside calls a resolution can make.
const char* const kOutside[] = {
    "cmd_resolve_general",   "rgy_get_default_region",  "rgy_findbystring_entry",
    "rgy_findbyuuid_entry",  "rgy_getstring_from_entry_const", "rgy_getuuid_from_entry_fast",
    "rgy_delete_entry",      "rgy_close_cursor",        "tbs_view_root",
    "ws_get_view_by_ws_root", "ws_get_handle",          "ws_get_pname",
    "ws_free_handle",        "view_ws_is_ws_tag",       "fileutl_exists",
    "vob_ob_get_wk_obj",     "vob_ob_get_replica_oid",  "vob_ob_is_pvob",
    "vob_obj_get_mtype"};

long outside_calls() {
  long n = 0;
  for (const char* f : kOutside) n += sim_test::calls(f);
  return n;
}

std::string name_of(int which) {
  sim_test::SimViewWorld& w = sim_test::view_world();
  switch (which) {
    case 0: return w.root + "/dev/vobs_src/m1";
    case 1: return "dev";
    case 2: return w.root + "/.";
    default: return w.snapshot + "/src/a.c";
  }
}

void finish(benchmark::State& state, long before) {
  state.counters["outside_calls"] = double(outside_calls() - before) / double(state.iterations());
}

void BM_Resolve(benchmark::State& state) {
  std::string name = name_of(int(state.range(0)));
  long before = outside_calls();
  for (auto _ : state) {
    GCL_Status st;
    GCL_HandleBase* out = nullptr;
    RPO_NameResolver().resolve(st, out, name.c_str());
    if (!out) state.SkipWithError("not resolved");
    delete out;
  }
  finish(state, before);
}

void BM_Direct(benchmark::State& state) {
  int which = int(state.range(0));
  sim_test::SimViewWorld& w = sim_test::view_world();
  std::string name = name_of(which);
  long before = outside_calls();
  for (auto _ : state) {
    GCL_Status st;
    switch (which) {
      case 0: {
        vob_vob_h_t_struct* h = nullptr;
        vob_resolve_vob("vobs_src", 0, &h);
        RPO_Vob vob(st, h);
        RPO_VobObject object(st, vob, w.objects[1]);
        benchmark::DoNotOptimize(object);
        break;
      }
      case 1: {
        RPO_ViewTag tag(st, GCL_String("dev"));
        benchmark::DoNotOptimize(tag);
        break;
      }
      case 2: {
        RPO_ViewRoot root(st);
        benchmark::DoNotOptimize(root);
        break;
      }
      default: {
        RPO_ViewTag tag(st, GCL_String("ws"));
        ws_handle_t h = nullptr;
        ws_get_handle(name.c_str(), 1, &h);
        tag.set_ws_root_path(GCL_String(ws_get_pname(h)));
        ws_free_handle(&h);
        benchmark::DoNotOptimize(tag);
      }
    }
    if (!st.is_ok()) state.SkipWithError("not made");
  }
  finish(state, before);
}

// 0 a VOB object, 1 a view tag, 2 the view root, 3 a snapshot path.
BENCHMARK(BM_Resolve)->DenseRange(0, 3);
BENCHMARK(BM_Direct)->DenseRange(0, 3);

}  // namespace
