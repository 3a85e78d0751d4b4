// Ten queries on each of 1,000 composites whose to end lies in another VOB,
// with the object cache off and inside one cache scope: the time, and the
// hyperlink-record and arrow-record reads (one of each per composite
// inside the scope).
#include <benchmark/benchmark.h>

#include <memory>

#include "rpo_hyperlink_manager.h"
#include "rpo_hyperlink_type.h"
#include "rpo_vob_object_cache.h"
#include "sim_test.h"
#include "sim_test_hlinks.h"
#include "sim_test_objects.h"
#include "sim_test_registry.h"
#include "sim_test_vobs.h"

namespace {

// Builds a simulated region with two VOBs and 1,000 hyperlinks, all from one element in the first
// VOB, each to an element of its own in the second. The timed loop lists the links from that
// source, then queries each composite with or without an object cache in scope. Reads are taken as
// differences in the simulator's call counts and reported as counters beside the time.
void CompositeQueries(benchmark::State& state) {
  const bool cache_on = state.range(0) != 0;
  sim_test::reset();
  sim_test::set_default_region(std::string("home"));
  sim_test::VobIds a = sim_test::add_vob(sim_test::VobSpec{"/vobs/a", {}});
  sim_test::VobIds b = sim_test::add_vob(sim_test::VobSpec{"/vobs/b", {}});
  const uint32_t type = sim_test::add_hltype(a.replica, "Design");
  const uint32_t source = sim_test::add_vob_object(a.replica, VOB_MTYPE_FILE_ELEMENT);
  for (int i = 0; i < 1000; ++i) {
    sim_test::HlinkSpec spec;
    spec.home = a.replica;
    spec.type = type;
    spec.from = sim_test::HlinkEndSpec{a.replica, source, "from", false};
    spec.to = sim_test::HlinkEndSpec{
        b.replica, sim_test::add_vob_object(b.replica, VOB_MTYPE_FILE_ELEMENT), "to", false};
    sim_test::add_hlink(spec);
  }
  GCL_Status st;
  RPO_Vob vob(st, sim_test::vob_handle(a.replica));
  RPO_HyperlinkManager manager(st, vob);
  long info = 0, arrows = 0;
  for (auto _ : state) {
    RPO_HyperlinkCompositeList list(64);
    manager.hyperlinks(st, list, RPO_VobObject(st, vob, source), RPO_HyperlinkManager::FROM_END);
    // With the argument 0 the pointer is null and no cache exists. Otherwise the cache lives until
    // the end of the iteration, so the next one starts with a new one.
    std::unique_ptr<RPO_VobObjectCache> scope(cache_on ? new RPO_VobObjectCache : nullptr);
    // Taken after the listing, so the reads that hyperlinks() makes are left out of the counts,
    // though its time is included.
    const long info_at = sim_test::calls("vob_hlink_get_info");
    const long arrows_at = sim_test::calls("vob_hlink_hlinkh_get_arrow");
    for (unsigned i = 0; i < list.Length(); ++i) {
      const RPO_HyperlinkComposite& c = list[i];
      // Two rounds of five queries make the ten per composite, 10,000 in all; the second round
      // repeats the first.
      for (int round = 0; round < 2; ++round) {
        RPO_VobObject end;
        RPO_HyperlinkType t;
        GCL_String text;
        c.to_object(st, end);
        c.from_object(st, end);
        c.type(st, t);
        c.to_text(st, text);
        c.from_text(st, text);
      }
    }
    info = sim_test::calls("vob_hlink_get_info") - info_at;
    arrows = sim_test::calls("vob_hlink_hlinkh_get_arrow") - arrows_at;
  }
  state.counters["hlink_info_reads"] = double(info);
  state.counters["arrow_reads"] = double(arrows);
  state.counters["ok"] = st.is_ok() ? 1 : 0;
}
BENCHMARK(CompositeQueries)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
