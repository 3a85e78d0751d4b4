// What the listing and cache benchmarks share. Each benchmark is named
// "<topic>/<side>/<N>" and runs at N = 10, 100, 1,000 and 10,000 items; in
// each topic the side whose name starts with "base" is the plain loop (or
// standard container) that every other side is set against. After the run
// the program prints, per topic and N, each side's CPU time over the
// baseline's. Times on a shared machine are noisy: bench/rpo/ratios.py runs
// the same programs under callgrind and prints the same ratios in
// instructions, which the loop bodies mark with a Measured scope (only those
// are counted; seeding the simulated world is not).
#ifndef VELO_RPO_BENCH_RATIOS_H
#define VELO_RPO_BENCH_RATIOS_H

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rpo_bench {

inline const std::vector<long>& sizes() {
  static const std::vector<long> n = {10, 100, 1000, 10000};
  return n;
}

// Counts the enclosing loop body under callgrind (--collect-atstart=no).
class Measured {
 public:
  Measured() { CALLGRIND_TOGGLE_COLLECT; }
  ~Measured() { CALLGRIND_TOGGLE_COLLECT; }
  Measured(const Measured&) = delete;
  Measured& operator=(const Measured&) = delete;
};

typedef void (*Body)(benchmark::State&);

// Registers body as "<name>/<N>" at every size. Under valgrind each size
// runs a fixed number of iterations (10,000 items' worth), and the counts
// of each run are dumped under "<name>/<N> <iterations>".
inline void add(const std::string& name, Body body) {
  for (long n : sizes()) {
    auto* b = benchmark::RegisterBenchmark(name.c_str(), [name, body](benchmark::State& state) {
      CALLGRIND_ZERO_STATS;
      body(state);
      const std::string what =
          name + "/" + std::to_string(state.range(0)) + " " + std::to_string(state.iterations());
      CALLGRIND_DUMP_STATS_AT(what.c_str());
    });
    b->Arg(n);
    if (RUNNING_ON_VALGRIND) b->Iterations(n < 10000 ? 10000 / n : 1);
  }
}

// "<topic>/<side>/<N>" split at its slashes.
struct Name {
  std::string topic, side;
  long n = 0;
  bool ok = false;
};
inline Name split(const std::string& full) {
  Name out;
  const size_t last = full.rfind('/');
  if (last == std::string::npos) return out;
  const size_t mid = full.rfind('/', last - 1);
  if (mid == std::string::npos || mid == 0) return out;
  out.topic = full.substr(0, mid);
  out.side = full.substr(mid + 1, last - mid - 1);
  out.n = std::atol(full.c_str() + last + 1);
  out.ok = true;
  return out;
}

// The console output, then a table of each side's time over its topic's
// baseline at every N.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      Name n = split(r.benchmark_name());
      if (n.ok) m_times[n.topic][n.side][n.n] = r.GetAdjustedCPUTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    std::fprintf(out, "\nCPU time over the baseline (below 1: faster than the baseline)\n");
    for (const auto& topic : m_times) {
      const std::map<long, double>* base = nullptr;
      std::string base_name;
      for (const auto& side : topic.second)
        if (side.first.compare(0, 4, "base") == 0) {
          base = &side.second;
          base_name = side.first;
        }
      if (!base) continue;
      for (const auto& side : topic.second) {
        if (&side.second == base) continue;
        std::fprintf(out, "%-22s %-26s / %-18s", topic.first.c_str(), side.first.c_str(),
                     base_name.c_str());
        for (const auto& at : side.second) {
          auto b = base->find(at.first);
          if (b == base->end() || b->second <= 0) continue;
          std::fprintf(out, "  N=%-6ld %6.2fx", at.first, at.second / b->second);
        }
        std::fprintf(out, "\n");
      }
    }
  }

 private:
  std::map<std::string, std::map<std::string, std::map<long, double>>> m_times;
};

inline int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace rpo_bench

#endif
