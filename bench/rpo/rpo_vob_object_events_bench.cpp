// An object's event listing, RPO_VobObject::events with limit -1, into an
// event list of chunk 32, against a plain vob_obj_next_evenths loop that
// gathers the same dbids and then fills a std::vector of the same RPO_Event
// values. Both make ceil(N/32) + 1 listing calls ("calls"). Target: the
// listing within 1.5x the plain loop; what is left over it is the list's
// append path.
#include <cstdint>
#include <vector>

#include "rpo_bench_ratios.h"
#include "rpo_event_list.h"
#include "rpo_vob.h"
#include "rpo_vob_object.h"
#include "sim_test.h"
#include "sim_test_objects.h"
#include "sim_test_vobs.h"
#include "vob_obj.h"

namespace {

struct World {
  tbs_uuid_s vob;
  uint32_t dbid;
};

// An object with n events: its creation and n - 1 more.
World seed(long n) {
  sim_test::reset();
  World w;
  w.vob = sim_test::add_vob(sim_test::VobSpec{}).replica;
  w.dbid = sim_test::add_named_object(w.vob, VOB_MTYPE_LABEL_TYPE, "REL1");
  for (long i = 1; i < n; ++i) sim_test::add_object_event(w.vob, w.dbid, sim_test::EventSpec{});
  return w;
}

void listing_calls(benchmark::State& state, long before) {
  state.counters["calls"] =
      double(sim_test::calls("vob_obj_next_evenths") - before) / double(state.iterations());
}

void Listing(benchmark::State& state) {
  World w = seed(state.range(0));
  GCL_Status st;
  RPO_Vob vob(st, sim_test::vob_handle(w.vob));
  RPO_VobObject object(st, vob, w.dbid);
  long before = sim_test::calls("vob_obj_next_evenths");
  for (auto _ : state) {
    rpo_bench::Measured measured;
    RPO_EventList list(32);
    object.events(st, list, -1, false);
    if (list.Length() != unsigned(state.range(0))) state.SkipWithError("short listing");
    benchmark::DoNotOptimize(list);
  }
  listing_calls(state, before);
}

void PlainLoop(benchmark::State& state) {
  World w = seed(state.range(0));
  vob_vob_h_t_struct* h = sim_test::vob_handle(w.vob);
  long before = sim_test::calls("vob_obj_next_evenths");
  for (auto _ : state) {
    rpo_bench::Measured measured;
    std::vector<uint32_t> ids;
    vob_cursor_h_t_struct* cursor = nullptr;
    uint32_t batch[32];
    do {
      int count = 0;
      if (vob_obj_next_evenths(h, w.dbid, 0, &cursor, 32, batch, &count) != 0) break;
      if (cursor) ids.insert(ids.end(), batch, batch + count);
    } while (cursor);
    std::vector<RPO_Event> out;
    out.reserve(ids.size());
    for (uint32_t id : ids) out.push_back(RPO_Event(h, id));
    if (out.size() != size_t(state.range(0))) state.SkipWithError("short listing");
    benchmark::DoNotOptimize(out.data());
  }
  listing_calls(state, before);
}

[[maybe_unused]] const bool registered = [] {
  rpo_bench::add("Events/listing", Listing);
  rpo_bench::add("Events/base_loop", PlainLoop);
  return true;
}();

}  // namespace

int main(int argc, char** argv) { return rpo_bench::main(argc, argv); }
