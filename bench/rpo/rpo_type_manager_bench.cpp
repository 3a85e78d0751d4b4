// RPO_LabelManager::label_types over 10,000 label types, with and without
// obsolete types and with lists of chunk 32 and 4096, against a bare vob_ob_next_objs loop that makes as many
// std::shared_ptr bodies into a std::vector. Target: within 1.5x the bare
// loop. The library calls per type are reported. Run by hand from a
// RelWithDebInfo build without sanitizers.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "rpo_label_manager.h"
#include "rpo_vob.h"
#include "sim_test.h"
#include "sim_test_objects.h"
#include "sim_test_types.h"
#include "sim_test_vobs.h"
#include "vob_attr.h"

namespace {

constexpr long kTypes = 10000;

struct World {
  tbs_uuid_s vob;
  vob_vob_h_t_struct* handle;
};

World seed() {
  sim_test::reset();
  World w;
  w.vob = sim_test::add_vob(sim_test::VobSpec{}).replica;
  w.handle = sim_test::vob_handle(w.vob);
  for (long i = 0; i < kTypes; ++i) sim_test::add_type(w.vob, 20, "L" + std::to_string(i));
  return w;
}

long library_calls() {
  long n = 0;
  for (const char* f : {"vob_ob_next_objs", "vob_obj_get_mtype", "vob_obj_get_obsolete",
                        "vob_ob_cursor_close"})
    n += sim_test::calls(f);
  return n;
}

void BM_LabelTypes(benchmark::State& state) {
  World w = seed();
  const bool all = state.range(0) != 0;
  GCL_Status st;
  RPO_Vob vob(st, w.handle);
  RPO_LabelManager manager(st, vob);
  long before = library_calls();
  for (auto _ : state) {
    RPO_LabelTypeList list(int(state.range(1)));
    manager.label_types(st, list, all);
    benchmark::DoNotOptimize(list.Length());
  }
  state.counters["calls_per_type"] =
      double(library_calls() - before) / double(state.iterations()) / double(kTypes);
}
// Arguments: list obsolete types too; the list's chunk size (a list grows
// by one chunk at a time, copying its handles).
BENCHMARK(BM_LabelTypes)
    ->Args({1, 32})
    ->Args({0, 32})
    ->Args({1, 4096})
    ->Args({0, 4096})
    ->Unit(benchmark::kMillisecond);

struct Body {
  vob_vob_h_t_struct* vob;
  uint32_t dbid;
};

void BM_BareLoop(benchmark::State& state) {
  World w = seed();
  for (auto _ : state) {
    std::vector<std::shared_ptr<Body>> out;
    vob_cursor_h_t_struct* cursor = nullptr;
    uint32_t dbids[32];
    for (;;) {
      int count = 0;
      if (vob_ob_next_objs(w.handle, 20, &cursor, 32, dbids, &count) != 0 || !cursor) break;
      for (int i = 0; i < count; ++i) out.push_back(std::make_shared<Body>(Body{w.handle, dbids[i]}));
    }
    benchmark::DoNotOptimize(out.size());
  }
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond);

}  // namespace
