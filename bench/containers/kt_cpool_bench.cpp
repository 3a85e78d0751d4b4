// Block pool against the global allocator and the standard pool resource,
// for a mix of sizes; Allocate walks the size lists, so the cost grows with
// the number of distinct sizes in use.
#include <benchmark/benchmark.h>

#include <memory_resource>
#include <random>
#include <vector>

#include "kt_cpool.h"

namespace {

// A fixed request pattern: `distinct` sizes between 8 and 256 bytes.
std::vector<unsigned> Sizes(int distinct, size_t count) {
  // The fixed seed gives the same sequence of sizes on every run and to all three benchmarks that
  // call this, so they replay the same requests.
  std::mt19937 rng(1);
  std::vector<unsigned> sizes(count);
  // The quotient 31 / distinct spreads the sizes over the range: 1 gives 8 alone, 4 gives 8, 64,
  // 120 and 176, and 31 gives the multiples of 8 up to 248. Above 31 the quotient is 0 and every
  // size becomes 8; distinct must not be 0.
  for (auto& s : sizes) s = 8 + 8 * static_cast<unsigned>(rng() % distinct) * (31 / distinct);
  return sizes;
}

constexpr size_t kLive = 512;

void BM_KT_CPool(benchmark::State& state) {
  const auto sizes = Sizes(static_cast<int>(state.range(0)), 4096);
  KT_CPool pool(16384);
  std::vector<void*> live(kLive);
  std::vector<unsigned> liveSize(kLive);
  size_t i = 0;
  for (auto _ : state) {
    const size_t slot = i % kLive;
    // The block goes back under the size it was requested with, so this must run before liveSize
    // is overwritten below; a null slot has not been filled yet.
    if (live[slot]) pool.Deallocate(live[slot], liveSize[slot]);
    liveSize[slot] = sizes[i % sizes.size()];
    live[slot] = pool.Allocate(liveSize[slot]);
    benchmark::DoNotOptimize(live[slot]);
    ++i;
  }
}

void BM_NewDelete(benchmark::State& state) {
  const auto sizes = Sizes(static_cast<int>(state.range(0)), 4096);
  std::vector<char*> live(kLive);
  size_t i = 0;
  for (auto _ : state) {
    const size_t slot = i % kLive;
    delete[] live[slot];
    live[slot] = new char[sizes[i % sizes.size()]];
    benchmark::DoNotOptimize(live[slot]);
    ++i;
  }
  // Slots the loop never reached are still null, which delete[] accepts.
  for (char* p : live) delete[] p;
}

void BM_PmrPool(benchmark::State& state) {
  const auto sizes = Sizes(static_cast<int>(state.range(0)), 4096);
  std::pmr::unsynchronized_pool_resource pool;
  std::vector<void*> live(kLive);
  std::vector<unsigned> liveSize(kLive);
  size_t i = 0;
  for (auto _ : state) {
    const size_t slot = i % kLive;
    if (live[slot]) pool.deallocate(live[slot], liveSize[slot], 8);
    liveSize[slot] = sizes[i % sizes.size()];
    live[slot] = pool.allocate(liveSize[slot], 8);
    benchmark::DoNotOptimize(live[slot]);
    ++i;
  }
  for (size_t s = 0; s < kLive; ++s)
    if (live[s]) pool.deallocate(live[s], liveSize[s], 8);
}

void BM_KT_CPoolReclaim(benchmark::State& state) {
  for (auto _ : state) {
    KT_CPool pool(4096);
    std::vector<void*> blocks;
    for (int i = 0; i < state.range(0); ++i) blocks.push_back(pool.Allocate(32));
    // Frees blocks 0, 2, 4 and so on, so half stay live while the pool looks for unused chunks.
    for (size_t i = 0; i < blocks.size(); i += 2) pool.Deallocate(blocks[i], 32);
    pool.ReclaimUnusedChunks();
    benchmark::DoNotOptimize(pool.NumberOfUnusedChunks());
  }
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_KT_CPool)->Arg(1)->Arg(4)->Arg(31);
BENCHMARK(BM_NewDelete)->Arg(1)->Arg(4)->Arg(31);
BENCHMARK(BM_PmrPool)->Arg(1)->Arg(4)->Arg(31);
// Runs with 512, 4096, 32768 and 262144 blocks, from which the library fits the growth curve.
BENCHMARK(BM_KT_CPoolReclaim)->RangeMultiplier(8)->Range(512, 1 << 18)->Complexity();
