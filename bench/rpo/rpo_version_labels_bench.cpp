// A version's label listing over 2,000 labels: labels(-1) into the list of
// label-type handles against a bare vob_ver_next_labels loop that makes the
// same number of std::shared_ptr bodies into a std::vector. Both ask the
// library ceil(N/16)+1 times (counted as "listing_calls"); the handles'
// side should stay within 1.5 times the bare loop once the list's chunk
// size is near the number of labels.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "rpo_label_type.h"
#include "rpo_label_type_list.h"
#include "rpo_version.h"
#include "rpo_vob.h"
#include "sim_test.h"
#include "sim_test_elements.h"
#include "sim_test_objects.h"
#include "sim_test_registry.h"
#include "sim_test_vobs.h"
#include "vob_elem.h"

namespace {

const int kLabels = 2000;

struct World {
  sim_test::VobIds ids;
  uint32_t version = 0;
};

World make_world() {
  sim_test::reset();
  sim_test::set_default_region(std::string("home"));
  sim_test::VobSpec spec;
  spec.tag = "/vobs/bench";
  World w;
  w.ids = sim_test::add_vob(spec);
  uint32_t element = sim_test::add_element(w.ids.replica, "/vobs/bench/f.c", false, 1);
  w.version = sim_test::branch_version(w.ids.replica, sim_test::main_branch(w.ids.replica, element), 0);
  for (int i = 0; i < kLabels; ++i)
    sim_test::add_label(w.ids.replica, w.version,
                        sim_test::add_named_object(w.ids.replica, 20, "L" + std::to_string(i)));
  return w;
}

void LabelsThroughHandles(benchmark::State& state) {
  World w = make_world();
  GCL_Status st;
  RPO_Vob vob(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/bench")));
  RPO_Version version(st, vob, w.version);
  RPO_LabelTypeList list(int(state.range(0)));
  long calls = sim_test::calls("vob_ver_next_labels");
  for (auto _ : state) {
    version.labels(st, list, -1);
    benchmark::DoNotOptimize(list.Length());
  }
  state.counters["listing_calls"] =
      double(sim_test::calls("vob_ver_next_labels") - calls) / double(state.iterations());
  state.counters["items"] = double(list.Length());
  state.counters["ok"] = st.is_ok() ? 1 : 0;
}
// The list's chunk size: the collection grows a chunk at a time, copying
// what it holds, so a small chunk makes the growth quadratic.
BENCHMARK(LabelsThroughHandles)->Arg(16)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond);

struct Body {
  uint32_t dbid;
  int mtype;
};

void LabelsBareLoop(benchmark::State& state) {
  World w = make_world();
  GCL_Status st;
  RPO_Vob vob(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/bench")));
  vob_vob_h_t_struct* h = vob.handle();
  std::vector<std::shared_ptr<Body>> bodies;
  long calls = sim_test::calls("vob_ver_next_labels");
  for (auto _ : state) {
    bodies.clear();
    vob_cursor_h_t_struct* cursor = nullptr;
    for (;;) {
      uint32_t dbids[16];
      int count = 0;
      if (vob_ver_next_labels(h, w.version, &cursor, 16, dbids, &count) != 0 || !cursor) break;
      for (int i = 0; i < count; ++i) {
        int mtype = 0;
        vob_obj_get_mtype(h, dbids[i], &mtype);  // the handle side checks it too
        bodies.push_back(std::make_shared<Body>(Body{dbids[i], mtype}));
      }
    }
    benchmark::DoNotOptimize(bodies.data());
  }
  state.counters["listing_calls"] =
      double(sim_test::calls("vob_ver_next_labels") - calls) / double(state.iterations());
  state.counters["items"] = double(bodies.size());
}
BENCHMARK(LabelsBareLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
