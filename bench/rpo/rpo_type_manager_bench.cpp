// A per-VOB type listing, RPO_LabelManager::label_types, into a list of
// chunk 32, against a plain vob_ob_next_objs loop that makes the same outside
// calls per type (the meta-type check of the handle's constructor, and for
// the listing without obsolete types the obsolete check too) and keeps a
// std::shared_ptr body per type in a std::vector. Targets: within 1.5x the
// plain loop at 10,000 types, and the cost per type flat from 1,000 to
// 10,000. The outside calls per type are reported on both sides.
#include <memory>
#include <string>
#include <vector>

#include "rpo_bench_ratios.h"
#include "rpo_label_manager.h"
#include "rpo_vob.h"
#include "sim_test.h"
#include "sim_test_objects.h"
#include "sim_test_types.h"
#include "sim_test_vobs.h"
#include "vob.h"
#include "vob_attr.h"
#include "vob_obj.h"

namespace {

struct World {
  tbs_uuid_s vob;
  vob_vob_h_t_struct* handle;
};

World seed(long n) {
  sim_test::reset();
  World w;
  w.vob = sim_test::add_vob(sim_test::VobSpec{}).replica;
  w.handle = sim_test::vob_handle(w.vob);
  for (long i = 0; i < n; ++i)
    sim_test::add_type(w.vob, VOB_MTYPE_LABEL_TYPE, "L" + std::to_string(i));
  return w;
}

long outside_calls() {
  long n = 0;
  for (const char* f : {"vob_ob_next_objs", "vob_obj_get_mtype", "vob_obj_get_obsolete",
                        "vob_ob_cursor_close"})
    n += sim_test::calls(f);
  return n;
}

void calls_per_type(benchmark::State& state, long before) {
  state.counters["calls_per_type"] =
      double(outside_calls() - before) / double(state.iterations()) / double(state.range(0));
}

void listing(benchmark::State& state, bool all) {
  World w = seed(state.range(0));
  GCL_Status st;
  RPO_Vob vob(st, w.handle);
  RPO_LabelManager manager(st, vob);
  long before = outside_calls();
  for (auto _ : state) {
    rpo_bench::Measured measured;
    RPO_LabelTypeList list(32);
    manager.label_types(st, list, all);
    benchmark::DoNotOptimize(list.Length());
  }
  calls_per_type(state, before);
  if (!st.is_ok()) state.SkipWithError("listing failed");
}

struct Body {
  vob_vob_h_t_struct* vob;
  uint32_t dbid;
};

void plain_loop(benchmark::State& state, bool all) {
  World w = seed(state.range(0));
  long before = outside_calls();
  for (auto _ : state) {
    rpo_bench::Measured measured;
    std::vector<std::shared_ptr<Body>> out;
    vob_cursor_h_t_struct* cursor = nullptr;
    uint32_t dbids[32];
    for (;;) {
      int count = 0;
      if (vob_ob_next_objs(w.handle, VOB_MTYPE_LABEL_TYPE, &cursor, 32, dbids, &count) != 0 ||
          !cursor)
        break;
      for (int i = 0; i < count; ++i) {
        vob_mtype_t mtype = 0;
        if (vob_obj_get_mtype(w.handle, dbids[i], &mtype) != 0 || mtype != VOB_MTYPE_LABEL_TYPE)
          continue;
        int obsolete = 0;
        if (!all && (vob_obj_get_obsolete(w.handle, dbids[i], 0, &obsolete) != 0 || obsolete))
          continue;
        out.push_back(std::make_shared<Body>(Body{w.handle, dbids[i]}));
      }
    }
    benchmark::DoNotOptimize(out.size());
  }
  calls_per_type(state, before);
}

void ListingAll(benchmark::State& state) { listing(state, true); }
void ListingCurrent(benchmark::State& state) { listing(state, false); }
void PlainLoopAll(benchmark::State& state) { plain_loop(state, true); }
void PlainLoopCurrent(benchmark::State& state) { plain_loop(state, false); }

[[maybe_unused]] const bool registered = [] {
  rpo_bench::add("LabelTypes_all/listing", ListingAll);
  rpo_bench::add("LabelTypes_all/base_loop", PlainLoopAll);
  rpo_bench::add("LabelTypes_current/listing", ListingCurrent);
  rpo_bench::add("LabelTypes_current/base_loop", PlainLoopCurrent);
  return true;
}();

}  // namespace

int main(int argc, char** argv) { return rpo_bench::main(argc, argv); }
