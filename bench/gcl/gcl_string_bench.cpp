// GCL_String against std::string for what the object library does most:
// copy, compare, hash, append, find and substring. Each pair uses the same
// texts; compare the pair's times.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "gcl_string.h"

namespace {

// Tag names with long shared prefixes, as the caches see them.
std::string text_of(size_t n) {
  // 25 characters, so a request for 16 skips the loop below and is simply cut. Otherwise whole
  // segments are added, numbered by the current length modulo 97: the first is subsystem_25/, the
  // next subsystem_38/.
  std::string s = "/vobs/project/components/";
  while (s.size() < n) s += "subsystem_" + std::to_string(s.size() % 97) + "/";
  // The loop can overshoot, so this cuts the text to exactly n.
  s.resize(n);
  return s;
}

void BM_Copy_Gcl(benchmark::State& state) {
  // Built from the std text through c_str; the text holds no null byte, so both sides get the same
  // length.
  GCL_String s(text_of(size_t(state.range(0))).c_str());
  for (auto _ : state) {
    GCL_String copy(s);
    benchmark::DoNotOptimize(copy.body());
  }
}
void BM_Copy_Std(benchmark::State& state) {
  std::string s = text_of(size_t(state.range(0)));
  for (auto _ : state) {
    std::string copy(s);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_Copy_Gcl)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_Copy_Std)->Arg(16)->Arg(256)->Arg(4096);

void BM_Compare_Gcl(benchmark::State& state) {
  std::string t = text_of(size_t(state.range(0)));
  // Two strings made separately from equal text: no difference ends the comparison early, and
  // neither starts as a copy of the other.
  GCL_String a(t.c_str()), b(t.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(a.compare(b));
}
void BM_Compare_Std(benchmark::State& state) {
  std::string a = text_of(size_t(state.range(0))), b = a;
  for (auto _ : state) benchmark::DoNotOptimize(a.compare(b));
}
BENCHMARK(BM_Compare_Gcl)->Arg(16)->Arg(256);
BENCHMARK(BM_Compare_Std)->Arg(16)->Arg(256);

void BM_Hash_Gcl(benchmark::State& state) {
  GCL_String s(text_of(size_t(state.range(0))).c_str());
  for (auto _ : state) benchmark::DoNotOptimize(s.hash());
}
void BM_Hash_Std(benchmark::State& state) {
  std::string s = text_of(size_t(state.range(0)));
  std::hash<std::string> h;
  for (auto _ : state) benchmark::DoNotOptimize(h(s));
}
BENCHMARK(BM_Hash_Gcl)->Arg(16)->Arg(256);
BENCHMARK(BM_Hash_Std)->Arg(16)->Arg(256);

void BM_Append_Gcl(benchmark::State& state) {
  for (auto _ : state) {
    GCL_String s;
    // Adds 5 bytes at a time to an empty string, up to 80 or 100,000 bytes, so the cost of growth
    // is included.
    for (int64_t i = 0; i < state.range(0); ++i) s.append("chunk", 5);
    benchmark::DoNotOptimize(s.body());
  }
}
void BM_Append_Std(benchmark::State& state) {
  for (auto _ : state) {
    std::string s;
    for (int64_t i = 0; i < state.range(0); ++i) s.append("chunk", 5);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_Append_Gcl)->Arg(16)->Arg(20000);
BENCHMARK(BM_Append_Std)->Arg(16)->Arg(20000);

void BM_Find_Gcl(benchmark::State& state) {
  // The needle stands at the very end, so the first match is at index n, after all the other text.
  GCL_String s((text_of(size_t(state.range(0))) + "needle").c_str());
  GCL_String needle("needle");
  for (auto _ : state) benchmark::DoNotOptimize(s.find(needle));
}
void BM_Find_Std(benchmark::State& state) {
  std::string s = text_of(size_t(state.range(0))) + "needle";
  for (auto _ : state) benchmark::DoNotOptimize(s.find("needle"));
}
BENCHMARK(BM_Find_Gcl)->Arg(64)->Arg(4096);
BENCHMARK(BM_Find_Std)->Arg(64)->Arg(4096);

// Backward search rescans from the start after each hit.
void BM_Rfind_Gcl(benchmark::State& state) {
  // In a run of n letters the needle matches at every index up to n - 2: 63 overlapping matches
  // for 64 letters, the last at 62.
  GCL_String s(std::string(size_t(state.range(0)), 'a').c_str());
  GCL_String needle("aa");
  for (auto _ : state) benchmark::DoNotOptimize(s.rfind(needle));
}
void BM_Rfind_Std(benchmark::State& state) {
  std::string s(size_t(state.range(0)), 'a');
  // The last possible position, n - 2, already matches, so a search that starts from the end can
  // stop at once whatever n is.
  for (auto _ : state) benchmark::DoNotOptimize(s.rfind("aa"));
}
BENCHMARK(BM_Rfind_Gcl)->Arg(64)->Arg(4096);
BENCHMARK(BM_Rfind_Std)->Arg(64)->Arg(4096);

void BM_Substr_Gcl(benchmark::State& state) {
  GCL_String s(text_of(256).c_str());
  for (auto _ : state) {
    // From 10, even 200 characters end at 210, inside the 256, so the part is never cut short.
    GCL_String part = s.substr(10, unsigned(state.range(0)));
    benchmark::DoNotOptimize(part.body());
  }
}
void BM_Substr_Std(benchmark::State& state) {
  std::string s = text_of(256);
  for (auto _ : state) {
    std::string part = s.substr(10, size_t(state.range(0)));
    benchmark::DoNotOptimize(part.data());
  }
}
BENCHMARK(BM_Substr_Gcl)->Arg(8)->Arg(200);
BENCHMARK(BM_Substr_Std)->Arg(8)->Arg(200);

}  // namespace
