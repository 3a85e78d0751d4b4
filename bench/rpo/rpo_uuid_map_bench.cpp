// The uuid-keyed caches (256 buckets, RPO_RegistryUuidHash) against
// std::unordered_map with the same hash, for hits and misses at 100, 1,000
// and 10,000 keys. Target: within 1.5x of the standard map up to 1,000 keys.
// Run by hand from a RelWithDebInfo build without sanitizers.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "kt_cunmanaged.h"
#include "kt_tmap.h"
#include "rpo_registry_hash.h"
#include "rpo_uuid.h"

namespace {

using Cache = KT_TDynamicMap<RPO_Uuid, int, 256, KT_CUnmanaged>;

struct UuidHash {
  size_t operator()(const RPO_Uuid& id) const { return RPO_RegistryUuidHash(id); }
};
using StdMap = std::unordered_map<RPO_Uuid, int, UuidHash>;

std::vector<RPO_Uuid> fresh_ids(size_t n) {
  std::vector<RPO_Uuid> ids;
  ids.reserve(n);
  for (size_t i = 0; i < n; ++i) ids.emplace_back(RPO_Uuid::ID_NEW);
  return ids;
}

// keys: bound in the map; probes: what each lookup asks (the keys for hits,
// other ids for misses).
struct Data {
  std::vector<RPO_Uuid> keys, probes;
  Data(size_t n, bool hit) : keys(fresh_ids(n)), probes(hit ? keys : fresh_ids(n)) {}
};

void BM_Cache(benchmark::State& state) {
  Data d(size_t(state.range(0)), state.range(1) != 0);
  Cache cache(RPO_RegistryUuidHash);
  cache.SetChunkSize(128);
  for (size_t i = 0; i < d.keys.size(); ++i) cache.Bind(d.keys[i], int(i));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.IsBound(d.probes[i]));
    if (++i == d.probes.size()) i = 0;
  }
}

void BM_StdMap(benchmark::State& state) {
  Data d(size_t(state.range(0)), state.range(1) != 0);
  StdMap map;
  for (size_t i = 0; i < d.keys.size(); ++i) map.emplace(d.keys[i], int(i));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(d.probes[i]) != map.end());
    if (++i == d.probes.size()) i = 0;
  }
}

// {keys, hit}
#define RPO_MAP_ARGS ArgsProduct({{100, 1000, 10000}, {1, 0}})->ArgNames({"keys", "hit"})
BENCHMARK(BM_Cache)->RPO_MAP_ARGS;
BENCHMARK(BM_StdMap)->RPO_MAP_ARGS;

}  // namespace
