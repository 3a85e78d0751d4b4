// lock_info on a locked VOB beside one long-lived information holder: the
// blocks left in the shared storage area after 100,000 calls, with the
// object cache off (emptied every 501st release: bounded) and on (nothing
// emptied while a holder lives: growing).
#include <benchmark/benchmark.h>

#include <memory>

#include "rpo_info_stg.h"
#include "rpo_lock.h"
#include "rpo_vob.h"
#include "rpo_vob_object_cache.h"
#include "sim_test_registry.h"
#include "sim_test_vobs.h"

namespace {

void LockInfo(benchmark::State& state) {
  bool cache_on = state.range(0) != 0;
  sim_test::reset();
  sim_test::set_default_region(std::string("home"));
  sim_test::VobSpec spec;
  spec.tag = "/vobs/bench";
  sim_test::VobIds ids = sim_test::add_vob(spec);
  sim_test::VobLock lock;
  lock.locked = true;
  lock.users = {"alice", "bob", "carol"};
  sim_test::set_vob_lock(ids.replica, lock);
  GCL_Status st;
  RPO_Vob vob(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/bench")));
  std::unique_ptr<RPO_VobObjectCache> scope(cache_on ? new RPO_VobObjectCache : nullptr);
  RPO_InfoStg<vob_lock_info_s> holder(vob);  // keeps the area from emptying by count
  size_t blocks = 0;
  for (auto _ : state) {
    for (int i = 0; i < 100000; ++i) {
      RPO_Lock out;
      vob.lock_info(st, out);
    }
    blocks = sim_test::live_blocks(rpo_info_stg_area);
  }
  state.counters["live_blocks"] = double(blocks);
  state.counters["ok"] = st.is_ok() ? 1 : 0;
}
BENCHMARK(LockInfo)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
