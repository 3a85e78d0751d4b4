// Group-file loading against tree size (and against a plain mbrtowc pass
// over the same bytes), raw-string growth, macro expansion against text
// length, and preferences against their number.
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

// Loads one file of the given shape, n counting the items processed.
void load_one_file(benchmark::State &state, int menus, int items) {
  quiet();
  Tree tree(1, menus, items);
  for (auto _ : state) {
    gutl_test_mnu_reset();
    benchmark::DoNotOptimize(gutl_mnu_get_menu_defs());
  }
  gutl_test_mnu_reset();
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}

// One file of n chained menus, two items each: loading grows linearly with
// n (time per menu stays flat from 1,000 to 100,000).
void BM_LoadMenus(benchmark::State &state) { load_one_file(state, int(state.range(0)), 2); }
BENCHMARK(BM_LoadMenus)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// One root menu of n items: an item joins its menu without a walk of the
// items before it, so time per item stays flat too.
void BM_LoadItems(benchmark::State &state) { load_one_file(state, 0, int(state.range(0))); }
BENCHMARK(BM_LoadItems)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)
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

// HOME at a temporary directory whose ~/.xtarsel holds text.
struct PrefHome {
  std::string dir;
  explicit PrefHome(const std::string &text) {
    char pattern[] = "/tmp/velo-bench-XXXXXX";
    dir = mkdtemp(pattern);
    std::ofstream(dir + "/.xtarsel") << text;
    setenv("HOME", dir.c_str(), 1);
    unsetenv("DEBUG_PREFERENCE");
  }
  ~PrefHome() {
    std::string cmd = "rm -rf " + dir;
    if (system(cmd.c_str()) != 0) std::perror("rm");
  }
};

std::vector<std::string> item_names(int64_t n) {
  std::vector<std::string> names;
  for (int64_t i = 0; i < n; ++i) names.push_back("item" + std::to_string(i));
  return names;
}

void count_items(benchmark::State &state) {
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}

// n new items set in one class, after the file was read.
void BM_PrefSet(benchmark::State &state) {
  quiet();
  PrefHome home("");
  std::vector<std::string> names = item_names(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    gutl_test_pref_reset();
    gutl_pref_get("Tool", "none");
    state.ResumeTiming();
    for (const std::string &name : names) gutl_pref_set("Tool", name.c_str(), 7);
  }
  gutl_test_pref_reset();
  count_items(state);
}
BENCHMARK(BM_PrefSet)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The first query over a file of n items of one class.
void BM_PrefRead(benchmark::State &state) {
  quiet();
  std::string text;
  for (const std::string &name : item_names(state.range(0))) text += "Tool." + name + ": 3\n";
  PrefHome home(text);
  for (auto _ : state) {
    gutl_test_pref_reset();
    benchmark::DoNotOptimize(gutl_pref_get("Tool", "none"));
  }
  gutl_test_pref_reset();
  count_items(state);
}
BENCHMARK(BM_PrefRead)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// n items set before any query and written: the write lays them over the
// file's n items (half of them already there, half new).
void BM_PrefSetWrite(benchmark::State &state) {
  quiet();
  std::vector<std::string> names = item_names(state.range(0) * 3 / 2);
  std::string text;
  for (int64_t i = 0; i < state.range(0); ++i) text += "Tool." + names[size_t(i)] + ": 3\n";
  PrefHome home(text);
  for (auto _ : state) {
    state.PauseTiming();
    gutl_test_pref_reset();
    std::ofstream(home.dir + "/.xtarsel") << text;
    state.ResumeTiming();
    for (size_t i = size_t(state.range(0) / 2); i < names.size(); ++i)
      gutl_pref_set("Tool", names[i].c_str(), 7);
    gutl_pref_write();
  }
  gutl_test_pref_reset();
  count_items(state);
}
BENCHMARK(BM_PrefSetWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// What a tool pays for a change: a few values set, the save, then a query,
// over a file of n items read at the process's first query; the pattern's
// steady state, in a tool that saves as its user changes settings. The
// save's whole cost shows, what it leaves to the next query too.
__attribute__((noinline)) int set_save_query(const std::vector<std::string> &names, size_t at,
                                             int value) {
  const size_t n = names.size();
  for (size_t k = 0; k < 3; ++k) gutl_pref_set("Tool", names[(at + k * n / 3) % n].c_str(), value);
  gutl_pref_write();
  return gutl_pref_get("Tool", names[at % n].c_str());
}

void BM_PrefSetSaveQuery(benchmark::State &state) {
  quiet();
  std::vector<std::string> names = item_names(state.range(0));
  std::string text;
  for (const std::string &name : names) text += "Tool." + name + ": 3\n";
  PrefHome home(text);
  gutl_test_pref_reset();
  gutl_pref_get("Tool", "none");
  size_t at = 0;
  for (auto _ : state) {
    // Every save changes its values: 4 and 5 in turn, as long as the 3 of
    // the file.
    benchmark::DoNotOptimize(set_save_query(names, at, 4 + int(at % 2)));
    ++at;
  }
  gutl_test_pref_reset();
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PrefSetSaveQuery)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
