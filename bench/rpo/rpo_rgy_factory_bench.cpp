// build_cache of a region factory over 10,000 entries against a bare loop of
// rgy_get_entry, the same field reads and the frees. Target: build_cache
// within 2 times the bare loop, with ceil(N/32) + 1 listing calls (the
// "listings" counter). Run by hand from a RelWithDebInfo build without
// sanitizers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "rgy.h"
#include "rpo_region.h"
#include "rpo_rgy_factory.h"
#include "sim_test.h"
#include "sim_test_registry.h"

namespace {

constexpr int kEntries = 10000;

// The cache is a vector with its room reserved: what is measured is the
// listing algorithm, not a cache (a 32-bucket region cache holding 10,000
// names spends its time comparing keys, a chunked list in growing).
class RegionFactory : public RPO_RgyFactory {
 public:
  RegionFactory() : RPO_RgyFactory(RGY_KIND_REGION, RGY_KEY_NAME) { m_cache.reserve(kEntries); }
  void clear_cache() override { m_cache.clear(); }
  void construct_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry,
                       RPO_RegistryEntry& out) override {
    out = RPO_Region(new RPO_RegionRep(st, entry));
  }
  void add_cache_entry(GCL_Status& st, const RPO_RegistryEntry& entry) override {
    m_cache.push_back(entry);
    st.set_ok();
  }
  void remove_cache_entry(GCL_Status& st, const RPO_RegistryEntry&) override { st.set_ok(); }
  size_t size() const { return m_cache.size(); }

 private:
  std::vector<RPO_RegistryEntry> m_cache;
};

void fill_world() {
  sim_test::reset();
  for (int i = 0; i < kEntries; ++i)
    sim_test::add_rgy_entry(RGY_KIND_REGION,
                            sim_test::region_fields("region-" + std::to_string(i), "comment"));
}

void BM_BuildCache(benchmark::State& state) {
  fill_world();
  RegionFactory factory;
  long listings = 0;
  for (auto _ : state) {
    long before = sim_test::calls("rgy_get_entry");
    GCL_Status st;
    factory.build_cache(st);
    listings = sim_test::calls("rgy_get_entry") - before;
    benchmark::DoNotOptimize(factory.size());
  }
  state.counters["listings"] = double(listings);
  state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
}
BENCHMARK(BM_BuildCache)->Unit(benchmark::kMillisecond);

void BM_BareRegistryLoop(benchmark::State& state) {
  fill_world();
  for (auto _ : state) {
    unsigned long length = 0;
    rgy_cursor_h_t_struct* cursor = nullptr;
    do {
      rgy_entry_h_t_struct* entries[32];
      int count = 0;
      if (rgy_get_entry(RGY_KIND_REGION, 0, nullptr, &cursor, 32, entries, &count) != 0) break;
      for (int i = 0; i < count; ++i) {
        const char* text = nullptr;
        for (rgy_key_t key : {RGY_KEY_ATTRIBUTES, RGY_KEY_NAME, RGY_KEY_COMMENT})
          if (rgy_getstring_from_entry_const(entries[i], key, &text) == 0) length += *text;
        rgy_delete_entry(&entries[i]);
      }
    } while (cursor);
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
}
BENCHMARK(BM_BareRegistryLoop)->Unit(benchmark::kMillisecond);

}  // namespace
