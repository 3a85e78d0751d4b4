// Group-file loading against tree size (and against a plain mbrtowc pass
// over the same bytes), raw-string growth, and macro expansion against text
// length.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <string>
#include <vector>

#include "gutl.h"
#include "gutl_test_hooks.h"
#include "imsg.h"

namespace {

int discard(void *, const char *) { return 0; }

void quiet() {
  static bool done = [] {
    std::setlocale(LC_ALL, "C.UTF-8");
    imsg_window_t w = {discard, nullptr};
    imsg_use_window(&w);
    return true;
  }();
  (void)done;
}

std::string menu_file(int menus, int items) {
  std::string s = "! generated\nScope browser, editor : main\nRootMenu \"Root\" _R\n{\n";
  for (int i = 0; i < items; ++i)
    s += "  \"Item " + std::to_string(i) + "\" @i.xbm _I %FILE[1+] f.exec \"cmd " +
         std::to_string(i) + " %SELECTION()\"\n";
  s += "}\n";
  for (int m = 0; m < menus; ++m) {
    s += "Menu sub" + std::to_string(m) + "\n{\n";
    for (int i = 0; i < items; ++i)
      s += "  \"Entry " + std::to_string(i) + "\" f.exec \"run " + std::to_string(i) + "\"\n";
    s += "}\n";
  }
  return s;
}

// A tree of files in a temporary directory, GRP_PATH pointing at it.
struct Tree {
  std::string dir;
  std::string bytes;  // all files' text, for the reference pass
  Tree(int files, int menus, int items) {
    char pattern[] = "/tmp/velo-bench-XXXXXX";
    dir = mkdtemp(pattern);
    for (int f = 0; f < files; ++f) {
      std::string text = menu_file(menus, items);
      std::ofstream(dir + "/file" + std::to_string(f) + ".grp") << text;
      bytes += text;
    }
    setenv("GRP_PATH", dir.c_str(), 1);
  }
  ~Tree() {
    std::string cmd = "rm -rf " + dir;
    if (system(cmd.c_str()) != 0) std::perror("rm");
  }
};

void BM_LoadTree(benchmark::State &state) {
  quiet();
  Tree tree(int(state.range(0)), int(state.range(1)), 20);
  for (auto _ : state) {
    gutl_test_mnu_reset();
    benchmark::DoNotOptimize(gutl_mnu_get_menu_defs());
  }
  gutl_test_mnu_reset();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(tree.bytes.size()));
}
// Files x menus per file.
BENCHMARK(BM_LoadTree)->Args({20, 5})->Args({1, 10})->Args({1, 100})->Args({1, 1000})
    ->Args({200, 5})->Unit(benchmark::kMillisecond);

// One file of n chained menus, two items each: loading grows linearly with
// n (time per menu stays flat from 1,000 to 100,000).
void BM_LoadMenus(benchmark::State &state) {
  quiet();
  Tree tree(1, int(state.range(0)), 2);
  for (auto _ : state) {
    gutl_test_mnu_reset();
    benchmark::DoNotOptimize(gutl_mnu_get_menu_defs());
  }
  gutl_test_mnu_reset();
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadMenus)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_MbrtowcPass(benchmark::State &state) {
  quiet();
  Tree tree(int(state.range(0)), int(state.range(1)), 20);
  for (auto _ : state) {
    std::mbstate_t st{};
    const char *p = tree.bytes.data(), *end = p + tree.bytes.size();
    wchar_t wc;
    size_t n = 0;
    while (p < end) {
      size_t k = std::mbrtowc(&wc, p, size_t(end - p), &st);
      if (k == 0 || k > size_t(end - p)) k = 1;
      p += k;
      n += size_t(wc);
    }
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(tree.bytes.size()));
}
BENCHMARK(BM_MbrtowcPass)->Args({20, 5})->Unit(benchmark::kMillisecond);

void BM_RawString(benchmark::State &state) {
  quiet();
  std::string text = "RootMenu r\n{\n x f.exec %QUOTE%" + std::string(size_t(state.range(0)), 'q') +
                     "%QUOTE%\n}\n";
  for (auto _ : state) {
    gutl_test_mnu_parse_text(text.c_str(), "/bench/raw.grp");
    gutl_test_mnu_reset();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_RawString)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

int echo(const char *, void *, int, const char *, const char *args, char **result) {
  *result = gu_strdup(args);
  return 0;
}

void BM_Expand(benchmark::State &state) {
  quiet();
  static bool registered = [] {
    for (int i = 0; i < 50; ++i) {
      std::string name = "%MACRO";
      for (int k = i; k; k /= 26) name += char('A' + k % 26);
      gutl_macro_reg_macro(name.c_str(), 0, echo, nullptr, nullptr, 0);
    }
    gutl_macro_reg_macro("%ECHO", 0, echo, nullptr, nullptr, 0);
    return true;
  }();
  (void)registered;
  std::string text;
  while (text.size() < size_t(state.range(0))) text += "run %ECHO(arg %ECHO(x)) 100%% ";
  for (auto _ : state) {
    char *out = nullptr;
    gutl_macro_str_expand(text.c_str(), nullptr, &out, nullptr, nullptr);
    gu_free(out);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Expand)->Arg(1 << 10)->Arg(1 << 14)->Arg(1 << 18);

}  // namespace
