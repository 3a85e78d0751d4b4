// Parsing a reply and splitting its "Choices" should cost time in proportion
// to the text: a large reply from the remote client must not stall querant.
// Compare the times of successive sizes; each doubling should about double.
#include <benchmark/benchmark.h>

#include <string>

#include "ireq.h"
#include "stg.h"

namespace {

void BM_FromString(benchmark::State& state) {
  std::string text;
  for (int64_t i = 0; i < state.range(0); ++i) text += "name" + std::to_string(i) + "=value\\n\n";
  for (auto _ : state) {
    stg_area_t area = stg_create_area(0);
    benchmark::DoNotOptimize(ireq_msg_from_string(area, text.c_str()));
    stg_delete_area(&area);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FromString)->RangeMultiplier(4)->Range(1 << 8, 1 << 16)->Complexity();

void BM_DelimitedListToArray(benchmark::State& state) {
  std::string text;
  for (int64_t i = 0; i < state.range(0); ++i) text += std::to_string(i) + ",";
  for (auto _ : state) {
    stg_area_t area = stg_create_area(0);
    char** pieces = nullptr;
    int count = 0;
    benchmark::DoNotOptimize(
        ireq_msg_delimited_list_to_array(area, text.c_str(), ",", &pieces, &count));
    stg_delete_area(&area);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DelimitedListToArray)->RangeMultiplier(4)->Range(1 << 8, 1 << 16)->Complexity();

}  // namespace

BENCHMARK_MAIN();
