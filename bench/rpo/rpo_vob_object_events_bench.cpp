// An object's event listing: RPO_VobObject::events with limit -1 over
// 10,000 events against a bare vob_obj_next_evenths loop filling a
// std::vector of dbids. Both make ceil(N/32) + 1 listing calls (reported
// per iteration); the target is the listing within 1.5 times the bare loop.
// Run by hand from a RelWithDebInfo build without sanitizers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "rpo_event_list.h"
#include "rpo_vob.h"
#include "rpo_vob_object.h"
#include "sim_test.h"
#include "sim_test_objects.h"
#include "sim_test_vobs.h"
#include "vob_obj.h"

namespace {

constexpr int kEvents = 10000;

struct World {
  tbs_uuid_s vob;
  uint32_t dbid;
};

World seed() {
  sim_test::reset();
  World w;
  w.vob = sim_test::add_vob(sim_test::VobSpec{}).replica;
  w.dbid = sim_test::add_named_object(w.vob, 20, "REL1");
  for (int i = 1; i < kEvents; ++i) sim_test::add_object_event(w.vob, w.dbid, sim_test::EventSpec{});
  return w;
}

void BM_EventsListing(benchmark::State& state) {
  World w = seed();
  GCL_Status st;
  RPO_Vob vob(st, sim_test::vob_handle(w.vob));
  RPO_VobObject object(st, vob, w.dbid);
  long before = sim_test::calls("vob_obj_next_evenths");
  for (auto _ : state) {
    RPO_EventList list(32);
    object.events(st, list, -1, false);
    if (list.Length() != unsigned(kEvents)) state.SkipWithError("short listing");
    benchmark::DoNotOptimize(list);
  }
  state.counters["calls"] = double(sim_test::calls("vob_obj_next_evenths") - before) /
                            double(state.iterations());
}
BENCHMARK(BM_EventsListing);

void BM_BareLoop(benchmark::State& state) {
  World w = seed();
  vob_vob_h_t_struct* h = sim_test::vob_handle(w.vob);
  long before = sim_test::calls("vob_obj_next_evenths");
  for (auto _ : state) {
    std::vector<uint32_t> out;
    vob_cursor_h_t_struct* cursor = nullptr;
    uint32_t ids[32];
    do {
      int count = 0;
      if (vob_obj_next_evenths(h, w.dbid, 0, &cursor, 32, ids, &count) != 0) break;
      out.insert(out.end(), ids, ids + count);
    } while (cursor);
    if (out.size() != size_t(kEvents)) state.SkipWithError("short listing");
    benchmark::DoNotOptimize(out);
  }
  state.counters["calls"] = double(sim_test::calls("vob_obj_next_evenths") - before) /
                            double(state.iterations());
}
BENCHMARK(BM_BareLoop);

}  // namespace

BENCHMARK_MAIN();
