// VOB tag lookups in one region of N tags: a hit through the factory's find
// (its 256-bucket cache, one pass over the bucket) and through the cache's
// IsBound then ValueOf (two passes), against std::unordered_map with
// std::hash on std::string (the baseline) and with the cache's own string
// hash on GCL_String keys. Target: within 1.5 times the baseline up to 1,000
// tags. Then the first find of a fresh factory, which reads the whole
// region, with the registry calls it made. Pass --numbered for numbered tag
// names.
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "rpo_bench_ratios.h"
#include "rpo_registry_hash.h"
#include "rpo_vob_rgy_tag_factory.h"
#include "sim_test.h"
#include "sim_test_registry.h"

namespace {

// Names of letters, as most tags are; numbered names ("/vobs/tag17") are the
// string hash's bad case (one bucket in 25 is used) and are kept apart.
bool g_numbered = false;
std::string tag_name(long i) {
  if (g_numbered) return "/vobs/tag" + std::to_string(i);
  std::mt19937 rng(static_cast<unsigned>(i) + 1);
  std::string name = "/vobs/";
  for (unsigned k = 0, n = 4 + rng() % 10; k < n; ++k) name += char('a' + rng() % 26);
  return name + std::to_string(i % 10);
}

// A region of n tags in the simulated registry.
void seed(long n) {
  sim_test::reset();
  for (long i = 0; i < n; ++i) {
    tbs_uuid_s u;
    tbs_uuid_gen(&u);
    sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, sim_test::vob_tag_fields(tag_name(i), "east", u));
  }
}

std::vector<GCL_String> names(long n) {
  std::vector<GCL_String> out;
  for (long i = 0; i < n; ++i) out.emplace_back(tag_name(i).c_str());
  return out;
}

void BM_FactoryFindHit(benchmark::State& state) {
  long n = state.range(0);
  seed(n);
  RPO_VobRgyTagFactory factory{GCL_String("east")};
  GCL_Status st;
  RPO_VobRegistryTag tag;
  factory.find(st, GCL_String(tag_name(0).c_str()), tag, false);
  std::vector<GCL_String> keys = names(n);
  size_t i = 0;
  for (auto _ : state) {
    rpo_bench::Measured measured;
    factory.find(st, keys[i], tag, false);
    benchmark::DoNotOptimize(tag);
    if (++i == keys.size()) i = 0;
  }
  if (!st.is_ok()) state.SkipWithError("not found");
}

void BM_CacheLookupHit(benchmark::State& state) {
  long n = state.range(0);
  RPO_VobRgyTagCache cache;
  std::vector<GCL_String> keys = names(n);
  for (const GCL_String& k : keys) cache.Bind(k, RPO_VobRegistryTag());
  size_t i = 0;
  for (auto _ : state) {
    rpo_bench::Measured measured;
    RPO_VobRegistryTag tag;
    if (cache.IsBound(keys[i])) tag = cache.ValueOf(keys[i]);
    benchmark::DoNotOptimize(tag);
    if (++i == keys.size()) i = 0;
  }
}

void BM_UnorderedMapStdString(benchmark::State& state) {
  long n = state.range(0);
  std::unordered_map<std::string, RPO_VobRegistryTag> map;
  std::vector<std::string> keys;
  for (long k = 0; k < n; ++k) {
    keys.push_back(tag_name(k));
    map.emplace(keys.back(), RPO_VobRegistryTag());
  }
  size_t i = 0;
  for (auto _ : state) {
    rpo_bench::Measured measured;
    RPO_VobRegistryTag tag;
    auto it = map.find(keys[i]);
    if (it != map.end()) tag = it->second;
    benchmark::DoNotOptimize(tag);
    if (++i == keys.size()) i = 0;
  }
}

struct SameHash {
  size_t operator()(const GCL_String& s) const { return RPO_RegistryStringHash(s); }
};
struct SameText {
  bool operator()(const GCL_String& a, const GCL_String& b) const { return a.compare(b) == 0; }
};

void BM_UnorderedMapSameHash(benchmark::State& state) {
  long n = state.range(0);
  std::unordered_map<GCL_String, RPO_VobRegistryTag, SameHash, SameText> map;
  std::vector<GCL_String> keys = names(n);
  for (const GCL_String& k : keys) map.emplace(k, RPO_VobRegistryTag());
  size_t i = 0;
  for (auto _ : state) {
    rpo_bench::Measured measured;
    RPO_VobRegistryTag tag;
    auto it = map.find(keys[i]);
    if (it != map.end()) tag = it->second;
    benchmark::DoNotOptimize(tag);
    if (++i == keys.size()) i = 0;
  }
}

// The first find of a fresh factory reads the whole region.
void BM_FirstFind(benchmark::State& state) {
  long n = state.range(0);
  seed(n);
  GCL_String wanted(tag_name(n / 2).c_str());
  long listing = 0, reads = 0;
  for (auto _ : state) {
    rpo_bench::Measured measured;
    long before_listing = sim_test::calls("rgy_get_entry");
    long before_reads = sim_test::calls("rgy_getstring_from_entry_const");
    RPO_VobRgyTagFactory factory{GCL_String("east")};
    GCL_Status st;
    RPO_VobRegistryTag tag;
    factory.find(st, wanted, tag, false);
    benchmark::DoNotOptimize(tag);
    listing = sim_test::calls("rgy_get_entry") - before_listing;
    reads = sim_test::calls("rgy_getstring_from_entry_const") - before_reads;
  }
  state.counters["rgy_get_entry"] = double(listing);
  state.counters["field_reads"] = double(reads);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--numbered") g_numbered = true;
  rpo_bench::add("TagLookup/factory_find", BM_FactoryFindHit);
  rpo_bench::add("TagLookup/cache_is_bound_value_of", BM_CacheLookupHit);
  rpo_bench::add("TagLookup/base_std_map", BM_UnorderedMapStdString);
  rpo_bench::add("TagLookup/std_map_same_hash", BM_UnorderedMapSameHash);
  rpo_bench::add("TagFirstFind/factory_find", BM_FirstFind);
  return rpo_bench::main(argc, argv);
}
