// The uncached listings of tags. RPO_VobManager::vob_tags over 2,000 VOB
// tags (ceil(N/32) + 1 listings and N object lookups, reported per
// iteration) against the cached RPO_VobRegion::tag_list, on its first call
// after a flush and once filled; and the view manager's cursor stopped
// after its first tag against the list form at 10,000 view tags. Targets:
// the cursor reads one chunk and takes under 1% of the list form's time.
// Run by hand from a RelWithDebInfo build without sanitizers.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "rgy.h"
#include "rpo_view_manager.h"
#include "rpo_vob_manager.h"
#include "rpo_vob_region.h"
#include "sim_test.h"
#include "sim_test_registry.h"
#include "sim_test_views.h"

namespace {

constexpr const char* kRegion = "east";

void seed_vob_tags(long n) {
  sim_test::reset();
  sim_test::set_default_region(std::string(kRegion));
  sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields(kRegion));
  for (long i = 0; i < n; ++i) sim_test::add_vob_tag("/vobs/t" + std::to_string(i), kRegion);
}

void seed_view_tags(long n) {
  sim_test::reset();
  sim_test::set_default_region(std::string(kRegion));
  for (long i = 0; i < n; ++i) {
    sim_test::ViewSpec spec;
    spec.tag = "view" + std::to_string(i);
    spec.region = kRegion;
    sim_test::add_view(spec);
  }
}

// The region's body, read from its registry entry.
RPO_VobRegion vob_region() {
  rgy_cursor_h_t_struct* cursor = nullptr;
  rgy_entry_h_t_struct* entry = nullptr;
  int count = 0;
  rgy_findbystring_entry(RGY_KIND_REGION, 0, nullptr, RGY_KEY_NAME, kRegion, &cursor, 1, &entry,
                         &count);
  GCL_Status st;
  RPO_VobRegion region(st, entry);
  if (entry) rgy_delete_entry(&entry);
  if (cursor) rgy_close_cursor(&cursor);
  return region;
}

void per_iteration(benchmark::State& state, const char* counter, const char* function,
                   long before) {
  state.counters[counter] =
      double(sim_test::calls(function) - before) / double(state.iterations());
}

void BM_VobManagerVobTags(benchmark::State& state) {
  seed_vob_tags(state.range(0));
  GCL_Status st;
  RPO_VobManager manager(st, GCL_String(kRegion));
  RPO_VobTagList list(32);
  long listings = sim_test::calls("rgy_get_entry");
  long lookups = sim_test::calls("rgy_findbyuuid_entry");
  for (auto _ : state) {
    manager.vob_tags(st, list);
    benchmark::DoNotOptimize(list.Length());
  }
  if (!st.is_ok() || list.Length() != unsigned(state.range(0))) state.SkipWithError("listing failed");
  per_iteration(state, "listings", "rgy_get_entry", listings);
  per_iteration(state, "object_lookups", "rgy_findbyuuid_entry", lookups);
}
BENCHMARK(BM_VobManagerVobTags)->Arg(2000);

void BM_VobRegionTagListFirst(benchmark::State& state) {
  seed_vob_tags(state.range(0));
  RPO_VobRegion region = vob_region();
  GCL_Status st;
  RPO_VobRegistryTagList list(128);
  long listings = sim_test::calls("rgy_get_entry");
  for (auto _ : state) {
    region.flush_cache();
    region.tag_list(st, list);
    benchmark::DoNotOptimize(list.Length());
  }
  if (!st.is_ok() || list.Length() != unsigned(state.range(0))) state.SkipWithError("listing failed");
  per_iteration(state, "listings", "rgy_get_entry", listings);
}
BENCHMARK(BM_VobRegionTagListFirst)->Arg(2000);

void BM_VobRegionTagListCached(benchmark::State& state) {
  seed_vob_tags(state.range(0));
  RPO_VobRegion region = vob_region();
  GCL_Status st;
  RPO_VobRegistryTagList list(128);
  region.tag_list(st, list);
  long listings = sim_test::calls("rgy_get_entry");
  for (auto _ : state) {
    region.tag_list(st, list);
    benchmark::DoNotOptimize(list.Length());
  }
  if (!st.is_ok() || list.Length() != unsigned(state.range(0))) state.SkipWithError("listing failed");
  per_iteration(state, "listings", "rgy_get_entry", listings);
}
BENCHMARK(BM_VobRegionTagListCached)->Arg(2000);

void BM_ViewTagsList(benchmark::State& state) {
  seed_view_tags(state.range(0));
  GCL_Status st;
  RPO_ViewManager manager(st, GCL_String(kRegion));
  RPO_ViewTagList list(32);
  for (auto _ : state) {
    manager.view_tags(st, list);
    benchmark::DoNotOptimize(list.Length());
  }
  if (!st.is_ok() || list.Length() != unsigned(state.range(0))) state.SkipWithError("listing failed");
}
BENCHMARK(BM_ViewTagsList)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ViewTagsCursorFirstTag(benchmark::State& state) {
  seed_view_tags(state.range(0));
  GCL_Status st;
  RPO_ViewManager manager(st, GCL_String(kRegion));
  long listings = sim_test::calls("rgy_get_entry");
  for (auto _ : state) {
    std::unique_ptr<GCL_Cursor<RPO_ViewTag>> cursor(manager.view_tags());
    if (cursor->IsDone()) state.SkipWithError("no tag");
    benchmark::DoNotOptimize(cursor->CurrentItem());
  }
  per_iteration(state, "listings", "rgy_get_entry", listings);
}
BENCHMARK(BM_ViewTagsCursorFirstTag)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
