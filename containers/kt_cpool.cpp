// Block pool: size lists of chunks, free lists threaded through the blocks.
#include "kt_cpool.h"

#include <algorithm>
#include <functional>
#include <new>
#include <vector>

#include "kt_contract.h"

namespace {

void*& NextFree(void* block) { return *static_cast<void**>(block); }

}  // namespace

KT_CPool::KT_CPool(unsigned chunkSize) : chunkSize_(Align(chunkSize)) {
  // In unsigned arithmetic a chunk smaller than the header would leave
  // about 4 GiB "usable" and carving would write far outside it.
  usableSize_ = chunkSize_ > BlockOffset() ? chunkSize_ - BlockOffset() : 0;
  KT_XException tooSmall("Storage_Error", "KT_CPool::KT_CPool", KT_kTooSmall);
}

KT_CPool::~KT_CPool() {
  PurgeUnusedChunks();
  for (Chunk* list = sizeLists_; list;) {
    Chunk* nextList = list->nextList;
    for (Chunk* c = list; c;) {
      Chunk* next = c->nextChunk;
      ::operator delete(c);
      c = next;
    }
    list = nextList;
  }
}

void* KT_CPool::Allocate(unsigned size) {
  const unsigned a = Align(size);
  if (a == 0) return nullptr;
  KT_XException tooLarge("Storage_Error", "KT_CPool::Allocate", KT_kTooLarge);
  // A chunk would hold no whole block of this size.
  if (!KT_HOLDS(a <= usableSize_, "KT_CPool::Allocate", KT_kTooLarge)) return nullptr;

  Chunk* previous = nullptr;
  Chunk* list = sizeLists_;
  while (list && list->blockSize < a) {
    previous = list;
    list = list->nextList;
  }
  if (list && list->blockSize == a && list->freeBlocks) {
    void* block = list->freeBlocks;
    list->freeBlocks = NextFree(block);
    return block;
  }

  Chunk* c = GetChunk(a);
  Chunk*& link = previous ? previous->nextList : sizeLists_;
  c->previousList = previous;
  if (!list) {  // a new largest size list
    c->nextList = nullptr;
    c->nextChunk = nullptr;
  } else if (list->blockSize == a) {  // a fresh head for an exhausted list
    c->nextList = list->nextList;
    c->nextChunk = list;
    if (c->nextList) c->nextList->previousList = c;
  } else {  // a new size list before a larger one
    c->nextList = list;
    c->nextChunk = nullptr;
    list->previousList = c;
  }
  link = c;

  void* block = c->freeBlocks;
  c->freeBlocks = NextFree(block);
  return block;
}

void KT_CPool::Deallocate(void* block, unsigned size) {
  const unsigned a = Align(size);
  if (a == 0 || !block) return;  // no block: nothing to return
  Chunk* list = sizeLists_;
  while (list && list->blockSize != a) list = list->nextList;
  KT_XException missing("Storage_Error", "KT_CPool::Deallocate", KT_kMissing);
  if (!KT_HOLDS(list != nullptr, "KT_CPool::Deallocate", KT_kMissing)) return;
#if KT_CHECKED
  // A second free would make a cycle and hand the block out twice; a
  // foreign block would be carved over. Both are the caller's fault.
  bool inChunk = false;
  for (Chunk* c = list; c; c = c->nextChunk) {
    const char* start = reinterpret_cast<const char*>(c);
    if (std::less_equal<const void*>()(start, block) &&
        std::less<const void*>()(block, start + chunkSize_))
      inChunk = true;
  }
  KT_HOLDS(inChunk, "KT_CPool::Deallocate", KT_kMissing);
  for (void* f = list->freeBlocks; f; f = NextFree(f))
    KT_HOLDS(f != block, "KT_CPool::Deallocate", KT_kMissing);
#endif
  NextFree(block) = list->freeBlocks;
  list->freeBlocks = block;
}

KT_CPool::Chunk* KT_CPool::GetChunk(unsigned blockSize) {
  Chunk* c = unusedChunks_;
  if (c) {
    unusedChunks_ = c->nextChunk;
  } else {
    c = static_cast<Chunk*>(::operator new(chunkSize_));
    KT_XException outOfMemory("Storage_Error", "KT_CPool::GetChunk", KT_kOutOfMemory);
  }
  // Allocate has made sure at least one whole block fits.
  c->blockSize = blockSize;
  c->count = usableSize_ / blockSize;
  char* area = reinterpret_cast<char*>(c) + BlockOffset();
  for (unsigned i = 0; i + 1 < c->count; ++i) NextFree(area + i * blockSize) = area + (i + 1) * blockSize;
  NextFree(area + (c->count - 1) * blockSize) = nullptr;
  c->freeBlocks = area;
  return c;
}

void KT_CPool::Preallocate(unsigned chunks) {
  // A chunk always has room for its header, even when the chunk size
  // leaves none for blocks.
  const size_t bytes = std::max(chunkSize_, BlockOffset());
  for (unsigned i = 0; i < chunks; ++i) {
    Chunk* c = static_cast<Chunk*>(::operator new(bytes));
    c->nextChunk = unusedChunks_;
    unusedChunks_ = c;
  }
}

void KT_CPool::PurgeUnusedChunks() {
  while (unusedChunks_) {
    Chunk* next = unusedChunks_->nextChunk;
    ::operator delete(unusedChunks_);
    unusedChunks_ = next;
  }
}

void KT_CPool::ReclaimUnusedChunks() {
  Chunk* previous = nullptr;
  Chunk** link = &sizeLists_;
  while (*link) {
    if (ReclaimList(*link, previous)) {  // the list stays, maybe with a new head
      previous = *link;
      link = &previous->nextList;
    }
  }
}

// Reclaims the chunks of the size list that `link` points to. Afterwards
// `link` points to the list's new head and the answer is true, or, when the
// whole list went to the unused list, to the following list and false.
bool KT_CPool::ReclaimList(Chunk*& link, Chunk* previous) {
  Chunk* head = link;
  Chunk* following = head->nextList;
  const unsigned carved = usableSize_ / head->blockSize;

  std::vector<Chunk*> chunks;
  for (Chunk* c = head; c; c = c->nextChunk) {
    c->count = carved;
    chunks.push_back(c);
  }
  std::vector<Chunk*> byAddress(chunks);
  std::sort(byAddress.begin(), byAddress.end(), std::less<Chunk*>());
  auto owner = [&](void* block) -> Chunk* {
    auto it = std::upper_bound(byAddress.begin(), byAddress.end(), block,
                               [](void* b, Chunk* c) { return std::less<void*>()(b, c); });
    if (it == byAddress.begin()) return nullptr;
    Chunk* c = *--it;
    const char* end = reinterpret_cast<const char*>(c) + chunkSize_;
    return std::less<const void*>()(block, end) ? c : nullptr;
  };

  // A free list cannot be longer than the blocks carved; the bound keeps a
  // list corrupted by a double free from looping here.
  const size_t limit = chunks.size() * carved;
  size_t steps = 0;
  for (void* b = head->freeBlocks; b && steps < limit; b = NextFree(b), ++steps) {
    Chunk* c = owner(b);
    if (c && c->count) --c->count;
  }

  // Rebuild the free list in its old order from the blocks of kept chunks;
  // blocks of reclaimed chunks and blocks inside no chunk drop out.
  void* freeList = nullptr;
  void** tail = &freeList;
  steps = 0;
  for (void* b = head->freeBlocks; b && steps < limit; ++steps) {
    void* next = NextFree(b);
    Chunk* c = owner(b);
    if (c && c->count) {
      *tail = b;
      tail = &NextFree(b);
    }
    b = next;
  }
  *tail = nullptr;

  Chunk* newHead = nullptr;
  Chunk* last = nullptr;
  for (Chunk* c : chunks) {
    if (c->count == 0) {
      c->nextChunk = unusedChunks_;
      unusedChunks_ = c;
      continue;
    }
    c->count = carved;
    if (last)
      last->nextChunk = c;
    else
      newHead = c;
    last = c;
  }

  if (!newHead) {
    link = following;
    if (following) following->previousList = previous;
    return false;
  }
  last->nextChunk = nullptr;
  newHead->previousList = previous;
  newHead->nextList = following;
  newHead->freeBlocks = freeList;
  if (following) following->previousList = newHead;
  link = newHead;
  return true;
}

unsigned KT_CPool::NumberOfDirtyChunks() const {
  unsigned n = 0;
  for (const Chunk* list = sizeLists_; list; list = list->nextList)
    for (const Chunk* c = list; c; c = c->nextChunk) ++n;
  return n;
}

unsigned KT_CPool::NumberOfUnusedChunks() const {
  unsigned n = 0;
  for (const Chunk* c = unusedChunks_; c; c = c->nextChunk) ++n;
  return n;
}
