// Counted blocks against the system allocator, and the help script started
// by spawn against the same command run through system().
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "gu.h"
#include "tbs.h"

namespace {

void BM_GuMallocFree(benchmark::State &state) {
  const size_t size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void *b = gu_malloc(size);
    benchmark::DoNotOptimize(b);
    gu_free(b);
  }
}
BENCHMARK(BM_GuMallocFree)->Arg(16)->Arg(256)->Arg(4096);

void BM_MallocFree(benchmark::State &state) {
  const size_t size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void *b = malloc(size);
    // Keeps the pointer in use; otherwise the compiler may drop the malloc and free pair
    // altogether.
    benchmark::DoNotOptimize(b);
    free(b);
  }
}
BENCHMARK(BM_MallocFree)->Arg(16)->Arg(256)->Arg(4096);

// A product tree whose help script does nothing, made once.
const std::string &product_tree() {
  static std::string root = [] {
    // mkdtemp writes the final name into this array, so it must be writable and not a string
    // literal.
    char tmpl[] = "/tmp/velo-bench-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    mkdir((dir + "/doc").c_str(), 0755);
    std::string script = dir + "/doc/help_hlsv.sh";
    FILE *f = fopen(script.c_str(), "w");
    fputs("#!/bin/sh\nexit 0\n", f);
    fclose(f);
    // A file made by fopen has no execute permission, so it is added before the script is started.
    chmod(script.c_str(), 0755);
    setenv("VELO_HOME", dir.c_str(), 1);
    return dir;
  }();
  return root;
}

void BM_HelpSpawn(benchmark::State &state) {
  // Called for its effect: the tree and VELO_HOME are in place before timing starts.
  product_tree();
  for (auto _ : state) hlsv_show_help("/topic");
}
BENCHMARK(BM_HelpSpawn)->Unit(benchmark::kMicrosecond);

void BM_HelpSystem(benchmark::State &state) {
  const std::string dir = product_tree() + "/";
  // With the root as R this reads R/doc/help_hlsv.sh R/common/ R/ /topic; system also starts a
  // shell to run it and waits for the end.
  const std::string command =
      dir + "doc/help_hlsv.sh " + dir + "common/ " + dir + " /topic";
  for (auto _ : state) benchmark::DoNotOptimize(system(command.c_str()));
}
BENCHMARK(BM_HelpSystem)->Unit(benchmark::kMicrosecond);

}  // namespace
