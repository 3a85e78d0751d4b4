// Guards the block pool: block placement and list order, reuse through the
// free list and the unused list, reclaim keeping the free-list invariant,
// and pools whose chunks are too small for the header or the block.
#include "kt_cpool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

struct KT_CPoolTestAccess {
  using Chunk = KT_CPool::Chunk;
  static unsigned BlockOffset() { return KT_CPool::BlockOffset(); }
  static unsigned ChunkSize(const KT_CPool& p) { return p.chunkSize_; }
  static unsigned UsableSize(const KT_CPool& p) { return p.usableSize_; }
  // Block sizes of the size lists in chain order.
  static std::vector<unsigned> ListSizes(const KT_CPool& p) {
    std::vector<unsigned> sizes;
    for (Chunk* l = p.sizeLists_; l; l = l->nextList) sizes.push_back(l->blockSize);
    return sizes;
  }
  // Chunk starts of the size list of block size a, head first.
  static std::vector<char*> Chunks(const KT_CPool& p, unsigned a) {
    std::vector<char*> chunks;
    for (Chunk* l = p.sizeLists_; l; l = l->nextList)
      if (l->blockSize == a)
        for (Chunk* c = l; c; c = c->nextChunk) chunks.push_back(reinterpret_cast<char*>(c));
    return chunks;
  }
};
using Access = KT_CPoolTestAccess;

namespace {

char* Block(const KT_CPool& p, unsigned a, size_t chunk, unsigned i) {
  return Access::Chunks(p, a).at(chunk) + Access::BlockOffset() + i * a;
}

}  // namespace

TEST(KT_CPool, AlignIn32Bits) {
  const struct {
    unsigned in, out;
  } rows[] = {{0, 0}, {1, 8}, {7, 8}, {8, 8}, {9, 16}, {0xFFFFFFF8u, 0xFFFFFFF8u}, {0xFFFFFFF9u, 0},
              {0xFFFFFFFFu, 0}};
  for (auto r : rows) EXPECT_EQ(KT_CPool::Align(r.in), r.out) << r.in;
  EXPECT_EQ(Access::BlockOffset() % 8, 0u);
  EXPECT_GE(Access::BlockOffset(), sizeof(void*) * 4);
}

TEST(KT_CPool, ChunkSizeIsAligned) {
  KT_CPool even(1000), odd(1001);
  EXPECT_EQ(Access::ChunkSize(even), 1000u);
  EXPECT_EQ(Access::ChunkSize(odd), 1008u);
  EXPECT_EQ(Access::UsableSize(odd), 1008u - Access::BlockOffset());
}

TEST(KT_CPool, SizeZeroDoesNothing) {
  KT_CPool pool(1000);
  EXPECT_EQ(pool.Allocate(0), nullptr);
  EXPECT_EQ(pool.Allocate(0xFFFFFFFDu), nullptr);  // aligns to 0
  int x = 42;
  pool.Deallocate(&x, 0);
  EXPECT_EQ(x, 42);
  EXPECT_EQ(pool.NumberOfDirtyChunks(), 0u);
}

TEST(KT_CPool, SizesShareTheListOfTheirAlignedSize) {
  KT_CPool pool(1000);
  void* b1 = pool.Allocate(1);
  void* b5 = pool.Allocate(5);
  void* b8 = pool.Allocate(8);
  EXPECT_EQ(Access::ListSizes(pool), (std::vector<unsigned>{8}));
  EXPECT_EQ(b1, Block(pool, 8, 0, 0));
  EXPECT_EQ(b5, Block(pool, 8, 0, 1));
  EXPECT_EQ(b8, Block(pool, 8, 0, 2));
  pool.Allocate(9);
  EXPECT_EQ(Access::ListSizes(pool), (std::vector<unsigned>{8, 16}));
}

TEST(KT_CPool, ListsChainInRisingOrder) {
  KT_CPool pool(1000);
  for (unsigned s : {24u, 8u, 16u, 40u, 32u}) ASSERT_NE(pool.Allocate(s), nullptr);
  EXPECT_EQ(Access::ListSizes(pool), (std::vector<unsigned>{8, 16, 24, 32, 40}));
  EXPECT_EQ(pool.NumberOfDirtyChunks(), 5u);
}

TEST(KT_CPool, ExhaustedListTakesAFreshHeadChunk) {
  KT_CPool pool(Access::BlockOffset() + 16);  // two 8-byte blocks per chunk
  pool.Allocate(8);
  pool.Allocate(16);  // a larger list after it must stay linked
  pool.Allocate(8);
  std::vector<char*> old = Access::Chunks(pool, 8);
  void* third = pool.Allocate(8);
  std::vector<char*> now = Access::Chunks(pool, 8);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[1], old[0]);
  EXPECT_EQ(third, now[0] + Access::BlockOffset());
  EXPECT_EQ(Access::ListSizes(pool), (std::vector<unsigned>{8, 16}));
}

TEST(KT_CPool, FreedBlockIsHandedOutNext) {
  KT_CPool pool(1000);
  void* a = pool.Allocate(24);
  void* b = pool.Allocate(24);
  pool.Deallocate(a, 24);
  pool.Deallocate(b, 17);  // same aligned size
  EXPECT_EQ(pool.Allocate(20), b);
  EXPECT_EQ(pool.Allocate(24), a);
}

TEST(KT_CPool, ReclaimMovesAnAllFreeListToUnusedAndBack) {
  KT_CPool pool(1000);
  void* keep = pool.Allocate(8);
  void* a = pool.Allocate(16);
  void* b = pool.Allocate(16);
  pool.Allocate(24);
  char* chunk16 = Access::Chunks(pool, 16)[0];
  pool.Deallocate(b, 16);
  pool.Deallocate(a, 16);
  pool.ReclaimUnusedChunks();
  EXPECT_EQ(Access::ListSizes(pool), (std::vector<unsigned>{8, 24}));
  EXPECT_EQ(pool.NumberOfDirtyChunks(), 2u);
  EXPECT_EQ(pool.NumberOfUnusedChunks(), 1u);
  EXPECT_EQ(pool.Allocate(32), chunk16 + Access::BlockOffset());
  EXPECT_EQ(pool.NumberOfUnusedChunks(), 0u);
  EXPECT_EQ(Access::ListSizes(pool), (std::vector<unsigned>{8, 24, 32}));
  EXPECT_EQ(pool.Allocate(8), static_cast<char*>(keep) + 8);
}

TEST(KT_CPool, ReclaimDropsTheFreeBlocksOfReclaimedChunks) {
  // Three chunks of two blocks: free all of the head and of the oldest, so
  // both the head case and the tail case are taken.
  KT_CPool pool(Access::BlockOffset() + 16);
  std::vector<void*> blocks;
  for (int i = 0; i < 6; ++i) blocks.push_back(pool.Allocate(8));
  std::vector<char*> chunks = Access::Chunks(pool, 8);  // newest first
  ASSERT_EQ(chunks.size(), 3u);
  for (int i : {0, 1, 4, 5}) pool.Deallocate(blocks[i], 8);
  pool.Deallocate(blocks[2], 8);  // the middle chunk keeps blocks[3] in use
  pool.ReclaimUnusedChunks();
  EXPECT_EQ(Access::Chunks(pool, 8), (std::vector<char*>{chunks[1]}));
  EXPECT_EQ(pool.NumberOfUnusedChunks(), 2u);
  // The only free block left is the middle chunk's.
  EXPECT_EQ(pool.Allocate(8), blocks[2]);
  void* fresh = pool.Allocate(8);  // from an unused chunk, carved anew
  EXPECT_NE(fresh, blocks[3]);
  EXPECT_EQ(pool.NumberOfUnusedChunks(), 1u);
}

TEST(KT_CPool, PreallocateAndPurge) {
  KT_CPool pool(256);
  pool.Preallocate(3);
  EXPECT_EQ(pool.NumberOfUnusedChunks(), 3u);
  EXPECT_EQ(pool.NumberOfDirtyChunks(), 0u);
  pool.Allocate(8);
  EXPECT_EQ(pool.NumberOfUnusedChunks(), 2u);
  pool.PurgeUnusedChunks();
  EXPECT_EQ(pool.NumberOfUnusedChunks(), 0u);
  EXPECT_EQ(pool.NumberOfDirtyChunks(), 1u);
}

TEST(KT_CPool, ChunksTooSmallForBlocksGiveNull) {
  const unsigned off = Access::BlockOffset();
  const struct {
    unsigned chunk, usable;
  } rows[] = {{0, 0}, {8, 0}, {off - 7, 0}, {off, 0}, {off + 7, 8}, {off + 8, 8}};
  for (auto r : rows) {
    KT_CPool pool(r.chunk);
    EXPECT_EQ(Access::UsableSize(pool), r.usable) << r.chunk;
    pool.Preallocate(2);  // must not write past a tiny chunk
    EXPECT_EQ(pool.Allocate(r.usable + 1), nullptr) << r.chunk;
    if (r.usable) {
      EXPECT_NE(pool.Allocate(r.usable), nullptr);
    }
  }
}

TEST(KT_CPool, DeallocateOfASizeWithoutListDoesNothing) {
  KT_CPool pool(1000);
  void* a = pool.Allocate(8);
  std::uint64_t foreign = 0x1122334455667788u;
  pool.Deallocate(&foreign, 16);
  EXPECT_EQ(foreign, 0x1122334455667788u);
  EXPECT_EQ(Access::ListSizes(pool), (std::vector<unsigned>{8}));
  EXPECT_EQ(pool.Allocate(8), static_cast<char*>(a) + 8);
}

// Random allocate/free/reclaim/purge/preallocate against a model of the
// live blocks. ASan cannot see inside chunks, so every live block carries
// a pattern that is checked after each step, and no two may overlap.
TEST(KT_CPool, RandomUseKeepsLiveBlocksIntact) {
  for (unsigned chunkSize : {64u, 200u, 1000u}) {
    KT_CPool pool(chunkSize);
    std::mt19937 rng(chunkSize);
    std::map<char*, unsigned> live;  // block -> requested size
    unsigned char stamp = 0;
    std::map<char*, unsigned char> stamps;
    const unsigned maxSize = Access::UsableSize(pool);
    for (int step = 0; step < 3000; ++step) {
      const unsigned op = rng() % 100;
      if (op < 55) {
        unsigned size = 1 + rng() % std::min(maxSize, 96u);
        char* b = static_cast<char*>(pool.Allocate(size));
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % 8, 0u);
        ASSERT_EQ(live.count(b), 0u);
        live[b] = size;
        stamps[b] = ++stamp;
        std::memset(b, stamp, size);
      } else if (op < 93 && !live.empty()) {
        auto it = std::next(live.begin(), rng() % live.size());
        pool.Deallocate(it->first, it->second);
        stamps.erase(it->first);
        live.erase(it);
      } else if (op < 97) {
        pool.ReclaimUnusedChunks();
      } else if (op < 99) {
        pool.PurgeUnusedChunks();
      } else {
        pool.Preallocate(rng() % 3);
      }
      char* end = nullptr;
      for (auto& [b, size] : live) {
        ASSERT_TRUE(end == nullptr || b >= end) << "overlapping blocks at step " << step;
        end = b + size;
        char expected[96];
        std::memset(expected, stamps[b], size);
        ASSERT_EQ(std::memcmp(b, expected, size), 0) << "step " << step;
      }
    }
  }
}
