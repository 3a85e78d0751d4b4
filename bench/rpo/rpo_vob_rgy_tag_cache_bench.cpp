// VOB tag lookups in one region of N tags: each run looks up every tag
// that was put in, once, in a shuffled order, so that keys at every place
// of their buckets' chains count alike. Sides: the factory's find (its
// 256-bucket cache, one pass over the bucket), the cache's Lookup alone,
// the cache's IsBound then ValueOf (two passes), std::unordered_map with
// std::hash on std::string (the baseline) and with the cache's own string
// hash on GCL_String keys. Every side answers into one tag the caller
// keeps, as callers of find do, so that no side pays for making and
// dropping a handle per lookup. The cache sides report the chain lengths
// the string hash gives (buckets used, the longest chain, keys compared per
// lookup). Target: within 1.5 times the baseline up to 1,000 tags; at 10
// the baseline finds by a scan without hashing (the standard map does so
// up to 20 entries), where the cache hashes every name it is asked. Then the
// first find of a fresh factory, which reads the whole region, with the
// registry calls it made. Then finds of the good tags of a region in which
// one tag cannot be read, against the same finds with every tag good.
// Target: within 1.5 times the all-good cache at 1,000 tags, with no
// registry call. Then listings of such a region against listings of one
// with every tag good: the bad tag is looked up again alone, the good ones
// come from the cache. Target: within 1.5 times the all-good listing at
// 1,000 tags. Pass --numbered for numbered tag names.
#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "rpo_bench_ratios.h"
#include "rpo_registry_hash.h"
#include "rpo_vob_registry_tag_list.h"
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

// A region of n tags in the simulated registry; the tag at `bad` (if any)
// has no mount-access field, so that it cannot be read.
void seed(long n, long bad = -1) {
  sim_test::reset();
  for (long i = 0; i < n; ++i) {
    tbs_uuid_s u;
    tbs_uuid_gen(&u);
    sim_test::RgyFields fields = sim_test::vob_tag_fields(tag_name(i), "east", u);
    if (i == bad) fields.erase(RGY_KEY_MOUNT_ACCESS);
    sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, fields);
  }
}

// Calls of the registry client since the reset.
long registry_calls() {
  long calls = 0;
  for (const auto& [function, count] : sim_test::all_calls())
    if (function.rfind("rgy_", 0) == 0) calls += count;
  return calls;
}

std::vector<GCL_String> names(long n) {
  std::vector<GCL_String> out;
  for (long i = 0; i < n; ++i) out.emplace_back(tag_name(i).c_str());
  return out;
}

// The order in which a run looks the n tags up: each once, shuffled the
// same way on every side.
std::vector<long> lookup_order(long n) {
  std::vector<long> order(static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(20250101u));
  return order;
}

// The keys to look up, in lookup order, in bodies of their own: a caller's
// name never shares the cached key's body.
std::vector<GCL_String> lookup_keys(long n) {
  std::vector<GCL_String> out;
  for (long i : lookup_order(n)) out.emplace_back(tag_name(i).c_str());
  return out;
}

// The chains the string hash gives this cache: buckets in use, the longest
// chain and the keys a hit compares on average (the key at place p of its
// chain is the (p + 1)th compared).
void chain_counters(benchmark::State& state, const RPO_VobRgyTagCache& cache) {
  double used = 0, longest = 0, compared = 0;
  for (unsigned b = 0; b < cache.NumberOfBuckets(); ++b) {
    const double length = cache.Length(b);
    if (length == 0) continue;
    ++used;
    if (length > longest) longest = length;
    compared += length * (length + 1) / 2;
  }
  state.counters["buckets_used"] = used;
  state.counters["longest_chain"] = longest;
  state.counters["compared_per_hit"] = cache.Extent() ? compared / cache.Extent() : 0;
}

// Looks every key up once per run through find(key, tag), which answers
// whether it found the key and assigned its tag; the tag is the one handle
// the caller keeps for the whole run. A side that misses a key fails.
template <class Keys, class Find>
void look_up_all(benchmark::State& state, const Keys& keys, Find find) {
  RPO_VobRegistryTag tag;
  long found = 0;
  for (auto _ : state) {
    rpo_bench::Measured measured;
    for (const auto& key : keys) {
      found += find(key, tag);
      benchmark::DoNotOptimize(tag);
    }
  }
  if (found != static_cast<long>(keys.size()) * static_cast<long>(state.iterations()))
    state.SkipWithError("not found");
}

void BM_FactoryFindHit(benchmark::State& state) {
  long n = state.range(0);
  seed(n);
  RPO_VobRgyTagFactory factory{GCL_String("east")};
  GCL_Status st;
  RPO_VobRegistryTag first;
  factory.find(st, GCL_String(tag_name(0).c_str()), first, false);
  look_up_all(state, lookup_keys(n), [&](const GCL_String& key, RPO_VobRegistryTag& tag) {
    factory.find(st, key, tag, false);
    return st.is_ok();
  });
  chain_counters(state, factory.cache());
}

// The cache filled as the factory fills it: each tag bound once.
void fill(RPO_VobRgyTagCache& cache, long n) {
  for (const GCL_String& k : names(n)) cache.Bind(k, RPO_VobRegistryTag());
}

void BM_CacheLookup(benchmark::State& state) {
  long n = state.range(0);
  RPO_VobRgyTagCache cache;
  fill(cache, n);
  look_up_all(state, lookup_keys(n), [&](const GCL_String& key, RPO_VobRegistryTag& tag) {
    const RPO_VobRegistryTag* cached = cache.Lookup(key);
    if (cached) tag = *cached;
    return cached != nullptr;
  });
  chain_counters(state, cache);
}

void BM_CacheIsBoundValueOf(benchmark::State& state) {
  long n = state.range(0);
  RPO_VobRgyTagCache cache;
  fill(cache, n);
  look_up_all(state, lookup_keys(n), [&](const GCL_String& key, RPO_VobRegistryTag& tag) {
    if (!cache.IsBound(key)) return false;
    tag = cache.ValueOf(key);
    return true;
  });
}

// A hit of a standard map, answered as the cache sides answer.
template <class Map, class Key>
bool map_find(const Map& map, const Key& key, RPO_VobRegistryTag& tag) {
  auto it = map.find(key);
  if (it == map.end()) return false;
  tag = it->second;
  return true;
}

void BM_UnorderedMapStdString(benchmark::State& state) {
  long n = state.range(0);
  std::unordered_map<std::string, RPO_VobRegistryTag> map;
  for (long k = 0; k < n; ++k) map.emplace(tag_name(k), RPO_VobRegistryTag());
  std::vector<std::string> keys;
  for (long i : lookup_order(n)) keys.push_back(tag_name(i));
  look_up_all(state, keys, [&](const std::string& key, RPO_VobRegistryTag& tag) {
    return map_find(map, key, tag);
  });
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
  for (const GCL_String& k : names(n)) map.emplace(k, RPO_VobRegistryTag());
  look_up_all(state, lookup_keys(n), [&](const GCL_String& key, RPO_VobRegistryTag& tag) {
    return map_find(map, key, tag);
  });
}

// Finds of every good tag of a region after its fill, with one tag that
// cannot be read (the middle one) or with all of them good (the baseline):
// the bad one must cost the good ones nothing. The registry calls the
// finds made are counted per find (0 when answered from the cache).
void find_good(benchmark::State& state, bool one_bad) {
  long n = state.range(0);
  const long bad = n / 2;
  seed(n, one_bad ? bad : -1);
  RPO_VobRgyTagFactory factory{GCL_String("east")};
  GCL_Status st;
  RPO_VobRegistryTag first;
  factory.find(st, GCL_String(tag_name(0).c_str()), first, false);
  std::vector<GCL_String> keys;
  for (long i : lookup_order(n))
    if (i != bad) keys.emplace_back(tag_name(i).c_str());
  const long before = registry_calls();
  look_up_all(state, keys, [&](const GCL_String& key, RPO_VobRegistryTag& tag) {
    factory.find(st, key, tag, false);
    return st.is_ok();
  });
  state.counters["registry_calls_per_find"] =
      double(registry_calls() - before) / double(keys.size() * state.iterations());
}

void BM_FindGoodAllGood(benchmark::State& state) { find_good(state, false); }
void BM_FindGoodOneBad(benchmark::State& state) { find_good(state, true); }

// Listings of a region after its fill, with one tag that cannot be read
// (the middle one) or with all of them good (the baseline), into one list
// the caller keeps. The registry calls are counted per listing.
void list_region(benchmark::State& state, bool one_bad) {
  long n = state.range(0);
  seed(n, one_bad ? n / 2 : -1);
  RPO_VobRgyTagFactory factory{GCL_String("east")};
  GCL_Status st;
  RPO_VobRegistryTagList out(32);
  factory.list(st, out);
  const long before = registry_calls();
  long listed = 0;
  for (auto _ : state) {
    rpo_bench::Measured measured;
    factory.list(st, out);
    listed += long(out.Length());
  }
  if (listed != (n - (one_bad ? 1 : 0)) * long(state.iterations()))
    state.SkipWithError("not every good tag listed");
  state.counters["registry_calls_per_listing"] =
      double(registry_calls() - before) / double(state.iterations());
}

void BM_ListAllGood(benchmark::State& state) { list_region(state, false); }
void BM_ListOneBad(benchmark::State& state) { list_region(state, true); }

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
  rpo_bench::add("TagLookup/cache_lookup", BM_CacheLookup);
  rpo_bench::add("TagLookup/cache_is_bound_value_of", BM_CacheIsBoundValueOf);
  rpo_bench::add("TagLookup/base_std_map", BM_UnorderedMapStdString);
  rpo_bench::add("TagLookup/std_map_same_hash", BM_UnorderedMapSameHash);
  rpo_bench::add("TagFirstFind/factory_find", BM_FirstFind);
  rpo_bench::add("TagBesideBadEntry/base_all_good", BM_FindGoodAllGood);
  rpo_bench::add("TagBesideBadEntry/one_bad", BM_FindGoodOneBad);
  rpo_bench::add("TagListBesideBadEntry/base_all_good", BM_ListAllGood);
  rpo_bench::add("TagListBesideBadEntry/one_bad", BM_ListOneBad);
  return rpo_bench::main(argc, argv);
}
