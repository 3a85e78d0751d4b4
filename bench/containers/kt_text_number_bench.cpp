// Text and number utilities built in linear time: images and values
// against the standard conversions, and replacement and reading of long
// texts (quadratic when written literally) to show linear scaling.
#include <benchmark/benchmark.h>

#include <charconv>
#include <memory>
#include <string>

#include "kt_number.h"
#include "kt_text.h"

namespace {

void BM_KT_Image(benchmark::State& state) {
  unsigned v = 123456789;  // wraps without overflow
  for (auto _ : state) {
    // The caller owns the returned array, freed here with delete[], so the figure includes memory
    // handling that BM_ToChars does not need.
    std::unique_ptr<char[]> image(KT_Image(static_cast<int>(v), 16, 0));
    benchmark::DoNotOptimize(image.get());
    // A new value each time keeps the conversion from working on a constant; past 2^31 - 1 the
    // cast makes it negative.
    v += 7919;
  }
}

void BM_ToChars(benchmark::State& state) {
  unsigned v = 123456789;  // wraps without overflow
  char buffer[40];
  for (auto _ : state) {
    // An int in base 16 takes at most 9 characters, as in -80000000, so 40 is ample. to_chars
    // writes no terminator; r.ptr marks the end.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int>(v), 16);
    benchmark::DoNotOptimize(r.ptr);
    v += 7919;
  }
}

void BM_KT_IntValue(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(KT_IntValue("-75BCD15", 16));
}

void BM_FromChars(benchmark::State& state) {
  const char text[] = "-75BCD15";
  for (auto _ : state) {
    int v = 0;
    // The - 1 leaves out the terminator: the array has 9 bytes, of which 8 are text.
    auto r = std::from_chars(text, text + sizeof text - 1, v, 16);
    benchmark::DoNotOptimize(r.ptr);
    benchmark::DoNotOptimize(v);
  }
}

void BM_KT_ApplyReplaceLong(benchmark::State& state) {
  const std::string source(static_cast<size_t>(state.range(0)), 'a');
  std::string text;
  for (auto _ : state) {
    // The replacement works in place, so the text is restored first; the copy is timed too, but it
    // is linear and reuses the string's storage.
    text = source;
    KT_ApplyReplace(&text[0], 'A', 'b', 0);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetComplexityN(state.range(0));
}

void BM_KT_FloatValueLong(benchmark::State& state) {
  const std::string text = "1" + std::string(static_cast<size_t>(state.range(0)), '0') + ".5";
  for (auto _ : state) benchmark::DoNotOptimize(KT_FloatValue(text.c_str(), 10));
  state.SetComplexityN(state.range(0));
}

void BM_KT_FloatImageDigits(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<char[]> image(KT_Image(3.14159f, 10, static_cast<unsigned>(state.range(0)), 0));
    benchmark::DoNotOptimize(image.get());
  }
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_KT_Image);
BENCHMARK(BM_ToChars);
BENCHMARK(BM_KT_IntValue);
BENCHMARK(BM_FromChars);
BENCHMARK(BM_KT_ApplyReplaceLong)->RangeMultiplier(8)->Range(64, 1 << 18)->Complexity();
BENCHMARK(BM_KT_FloatValueLong)->RangeMultiplier(8)->Range(64, 1 << 18)->Complexity();
// Runs with 8, 64, 512, 4096 and 32768 as the third argument of KT_Image.
BENCHMARK(BM_KT_FloatImageDigits)->RangeMultiplier(8)->Range(8, 1 << 15)->Complexity();
