// A chunked cursor walked through its iterator against the same (handle,
// status) pairs filled into and walked from a std::vector. Target: the
// cursor within 1.5 times the vector. Run by hand from a RelWithDebInfo
// build without sanitizers.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "gcl_cursor_iterator.h"
#include "gcl_simple_cursor.h"
#include "gcl_string.h"

namespace {

constexpr unsigned kItems = 10000;
constexpr unsigned kChunk = 32;

// Delivers kItems copies of one handle, kChunk per call.
class CountingCursor : public GCL_SimpleCursor<GCL_String> {
 public:
  explicit CountingCursor(const GCL_String& item)
      : GCL_SimpleCursor<GCL_String>(kChunk), m_item(item) {}
  void ResetDerived() override { m_given = 0; }
  bool NextChunk(GCL_Status&) override {
    if (m_given == kItems) return false;
    for (unsigned i = 0; i < kChunk && m_given < kItems; ++i, ++m_given) AddItem(m_item, m_ok);
    return true;
  }

 private:
  GCL_String m_item;
  GCL_Status m_ok;
  unsigned m_given = 0;
};

void BM_CursorIterator(benchmark::State& state) {
  const GCL_String item("view-tag");
  for (auto _ : state) {
    GCL_CursorIterator<GCL_String> it(new CountingCursor(item));
    unsigned long length = 0;
    for (it.Reset(); !it.IsDone(); it.Next())
      length += it.CurrentItem()->length() + it.CurrentItemStatus()->value();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}
BENCHMARK(BM_CursorIterator);

// state.range(0): 1 reserves the room first.
void BM_VectorOfPairs(benchmark::State& state) {
  const GCL_String item("view-tag");
  const GCL_Status ok;
  for (auto _ : state) {
    std::vector<std::pair<GCL_String, GCL_Status>> items;
    if (state.range(0)) items.reserve(kItems);
    for (unsigned i = 0; i < kItems; ++i) items.emplace_back(item, ok);
    unsigned long length = 0;
    for (const auto& p : items) length += p.first.length() + p.second.value();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}
BENCHMARK(BM_VectorOfPairs)->Arg(0)->Arg(1);

}  // namespace
