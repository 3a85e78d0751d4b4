// The icon registry's first-use cost (scanning bitmap directories and
// parsing icon files) and the compiled-in bitmap lookup, a linear scan of
// 227 records per call.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "icon/ui_icon_internal.h"

namespace {

// A directory of `files` bitmap files (names x sizes) and one icon file
// naming each bitmap once; removed at the end.
struct Fixture {
  std::string dir;
  explicit Fixture(int files) {
    char templ[] = "/tmp/ui_icon_bench_XXXXXX";
    dir = mkdtemp(templ);
    std::string icon;
    for (int i = 0; i < files; i++) {
      std::string name = "bm" + std::to_string(i / 4);
      std::string path = dir + "/" + name + "." + std::to_string(16 + 8 * (i % 4));
      if (FILE *f = std::fopen(path.c_str(), "w")) std::fclose(f);
      if (i % 4 == 0) icon += "type" + name + ": -icon " + name + " -color black;\n";
    }
    if (FILE *f = std::fopen((dir + "/all.icon").c_str(), "w")) {
      std::fputs(icon.c_str(), f);
      std::fclose(f);
    }
  }
  ~Fixture() { std::system(("rm -rf '" + dir + "'").c_str()); }
};

void BM_RegistryBuild(benchmark::State &state) {
  Fixture f(static_cast<int>(state.range(0)));
  setenv("BITMAP_PATH", f.dir.c_str(), 1);
  setenv("ICON_PATH", f.dir.c_str(), 1);
  for (auto _ : state) {
    uiIconResetForTests();
    benchmark::DoNotOptimize(uiIconInitialize());
  }
  uiIconResetForTests();
}
BENCHMARK(BM_RegistryBuild)->Arg(200)->Arg(2000);

void BM_InternalLookup(benchmark::State &state) {
  unsetenv("BITMAP_PATH");
  uiIconResetForTests();
  const char *names[] = {"c", "vtree_u", "xvergle", "nosuch"};
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(check_internal_bitmap_cache(nullptr, names[i++ % 4], 32, 0, 0, nullptr));
}
BENCHMARK(BM_InternalLookup);

}  // namespace
