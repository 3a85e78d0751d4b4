// A version's labels, RPO_Version::labels with count -1, into a list of
// chunk 32, against a plain vob_ver_next_labels loop that makes the same
// outside calls per label (the meta-type check of the label type's
// constructor) and keeps a std::shared_ptr body per label in a std::vector.
// Both ask for labels ceil(N/16) + 1 times ("listing_calls"). Targets: within
// 1.5x the plain loop at 10,000 labels, the cost per label flat from 1,000 on.
#include <memory>
#include <string>
#include <vector>

#include "rpo_bench_ratios.h"
#include "rpo_label_type.h"
#include "rpo_label_type_list.h"
#include "rpo_version.h"
#include "rpo_vob.h"
#include "sim_test.h"
#include "sim_test_elements.h"
#include "sim_test_objects.h"
#include "sim_test_registry.h"
#include "sim_test_vobs.h"
#include "vob.h"
#include "vob_elem.h"

namespace {

struct World {
  sim_test::VobIds ids;
  uint32_t version = 0;
};

// Builds one element whose version 0 on the main branch carries n labels. Each label gets a label
// type of its own, so n = 3 gives L0, L1 and L2, and a full listing has exactly n entries.
World make_world(long n) {
  sim_test::reset();
  sim_test::set_default_region(std::string("home"));
  sim_test::VobSpec spec;
  spec.tag = "/vobs/bench";
  World w;
  w.ids = sim_test::add_vob(spec);
  uint32_t element = sim_test::add_element(w.ids.replica, "/vobs/bench/f.c", false, 1);
  w.version = sim_test::branch_version(w.ids.replica, sim_test::main_branch(w.ids.replica, element), 0);
  for (long i = 0; i < n; ++i)
    sim_test::add_label(
        w.ids.replica, w.version,
        sim_test::add_named_object(w.ids.replica, VOB_MTYPE_LABEL_TYPE, "L" + std::to_string(i)));
  return w;
}

long outside_calls() {
  return sim_test::calls("vob_ver_next_labels") + sim_test::calls("vob_obj_get_mtype");
}

// listings and calls are counter readings taken just before the timed loop, so the setup's own
// calls drop out of the differences. With 1,000 labels a run makes 63 + 1 = 64 listing calls and
// 1,000 meta-type checks, which gives 1.064 calls per label.
void report(benchmark::State& state, long listings, long calls) {
  const double runs = double(state.iterations());
  state.counters["listing_calls"] = double(sim_test::calls("vob_ver_next_labels") - listings) / runs;
  state.counters["calls_per_label"] = double(outside_calls() - calls) / runs / double(state.range(0));
}

void Listing(benchmark::State& state) {
  World w = make_world(state.range(0));
  GCL_Status st;
  RPO_Vob vob(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/bench")));
  RPO_Version version(st, vob, w.version);
  // Read after vob and version are built, so that calls made by their constructors are not charged
  // to the listing.
  long listings = sim_test::calls("vob_ver_next_labels"), calls = outside_calls();
  for (auto _ : state) {
    // Declared before the list, so it is destroyed after it: freeing the list's entries falls
    // within its lifetime. PlainLoop keeps the same order for its vector.
    rpo_bench::Measured measured;
    RPO_LabelTypeList list(32);
    version.labels(st, list, -1);
    if (list.Length() != unsigned(state.range(0))) state.SkipWithError("short listing");
    benchmark::DoNotOptimize(list.Length());
  }
  report(state, listings, calls);
  if (!st.is_ok()) state.SkipWithError("listing failed");
}

struct Body {
  uint32_t dbid;
  vob_mtype_t mtype;
};

void PlainLoop(benchmark::State& state) {
  World w = make_world(state.range(0));
  GCL_Status st;
  RPO_Vob vob(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/bench")));
  vob_vob_h_t_struct* h = vob.handle();
  long listings = sim_test::calls("vob_ver_next_labels"), calls = outside_calls();
  for (auto _ : state) {
    rpo_bench::Measured measured;
    std::vector<std::shared_ptr<Body>> bodies;
    // Starts null in each run, so each run lists from the beginning; the call moves it on through
    // its address.
    vob_cursor_h_t_struct* cursor = nullptr;
    for (;;) {
      uint32_t dbids[16];
      int count = 0;
      // A null cursor after a successful call marks the end, and that call's batch is not read.
      // Forty labels come as 16, 16 and 8, and a fourth call ends the loop. An error also ends it,
      // and the size check below then reports a short result.
      if (vob_ver_next_labels(h, w.version, &cursor, 16, dbids, &count) != 0 || !cursor) break;
      for (int i = 0; i < count; ++i) {
        vob_mtype_t mtype = 0;
        vob_obj_get_mtype(h, dbids[i], &mtype);
        bodies.push_back(std::make_shared<Body>(Body{dbids[i], mtype}));
      }
    }
    if (bodies.size() != size_t(state.range(0))) state.SkipWithError("short listing");
    benchmark::DoNotOptimize(bodies.data());
  }
  report(state, listings, calls);
}

// Its initializer runs before main, so both sides are registered by the time rpo_bench::main
// starts.
[[maybe_unused]] const bool registered = [] {
  rpo_bench::add("VersionLabels/listing", Listing);
  rpo_bench::add("VersionLabels/base_loop", PlainLoop);
  return true;
}();

}  // namespace

int main(int argc, char** argv) { return rpo_bench::main(argc, argv); }
