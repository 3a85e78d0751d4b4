// KT_CPool: small blocks of caller-chosen sizes carved from large chunks of
// one fixed size, so that many small allocations cost one global allocation
// per chunk. Blocks of one aligned size share a size list of chunks; free
// blocks are chained through their own first word.
//
// Blocks are aligned to 8 bytes only (the block area starts at the chunk
// header rounded up to 8, 40 bytes here). They do not suit types that need
// 16-byte or stricter alignment.
#pragma once

#include "velokrand_export.h"

class VELO_KRAND_EXPORT KT_CPool {
 public:
  // n rounded up to a multiple of 8 in 32-bit arithmetic; 0 gives 0, and so
  // do sizes from 0xFFFFFFF9 up, which wrap.
  static unsigned Align(unsigned n) { return (n + 7u) & ~7u; }

  // A chunk size that leaves no room after the header gives a pool whose
  // every Allocate answers null.
  explicit KT_CPool(unsigned chunkSize);
  ~KT_CPool();
  KT_CPool(const KT_CPool&) = delete;  // chunks have a single owner
  KT_CPool& operator=(const KT_CPool&) = delete;

  // A block of at least size bytes; null for size 0 and for sizes whose
  // aligned value exceeds the chunk's usable bytes.
  void* Allocate(unsigned size);
  // Returns a block obtained from Allocate with a size of the same aligned
  // value. A null block, size 0, or a size that has no list, does nothing.
  void Deallocate(void* block, unsigned size);
  void Preallocate(unsigned chunks);
  void ReclaimUnusedChunks();
  void PurgeUnusedChunks();
  unsigned NumberOfDirtyChunks() const;
  unsigned NumberOfUnusedChunks() const;

 private:
  struct Chunk {
    Chunk* previousList;  // head of the smaller size list; never read
    Chunk* nextList;      // head of the larger size list (head chunks only)
    Chunk* nextChunk;     // next chunk of this size list, or of the unused list
    unsigned blockSize;   // aligned size of this chunk's blocks
    unsigned count;       // blocks carved; blocks in use while reclaiming
    void* freeBlocks;     // free list of the whole size list (head only)
  };
  friend struct KT_CPoolTestAccess;

  static unsigned BlockOffset() { return Align(static_cast<unsigned>(sizeof(Chunk))); }
  Chunk* GetChunk(unsigned blockSize);
  bool ReclaimList(Chunk*& link, Chunk* previous);

  Chunk* sizeLists_ = nullptr;     // head of the smallest size list
  Chunk* unusedChunks_ = nullptr;  // chunks holding no block in use
  unsigned chunkSize_;             // aligned byte size of every chunk
  unsigned usableSize_;            // bytes of a chunk available for blocks
};
