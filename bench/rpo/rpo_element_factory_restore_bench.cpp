// Bringing back a moved-aside directory of 10,000 entries after element
// creation, against moving the entries back by hand with rename(2). Target:
// within 1.2x of the hand-written loop.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "rpo_element_factory.h"

namespace {

// Times two ways of moving 10,000 empty files from a moved-aside directory back into an empty one:
// the factory's own restore, and a readdir() and rename() loop. Both run on a Tree, whose fill()
// must come before each iteration because a restore uses up the moved-aside directory. The refill
// happens with the timer paused, so only the moving back is measured.
constexpr int kEntries = 10000;

class Restorer : public RPO_ElementFactory {
 public:
  // Both names must be set and the copy remembered before the restore starts, and again on each
  // call, since one Restorer serves all the iterations.
  void restore(const std::string& path, const std::string& moved) {
    m_pathname = GCL_Pathname(GCL_String(path.c_str()));
    m_moved_pathname = GCL_Pathname(GCL_String(moved.c_str()));
    // The empty directory fill() made stands for the checked-out copy.
    remember_checked_out_copy();
    GCL_Status st;
    restore_view_private_data(st);
    if (!st.is_ok()) std::fprintf(stderr, "restore failed: %d\n", st.value());
  }
};

struct Tree {
  std::string base, path, moved;
  Tree() {
    // mkdtemp() writes the unique suffix into this array, so it can't be a pointer to a literal.
    char tmpl[] = "/tmp/velo_restore_XXXXXX";
    base = mkdtemp(tmpl);
    path = base + "/d";
    moved = base + "/d.mkelem";
  }
  ~Tree() {
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  }
  // The moved-aside directory full, the element's directory empty.
  void fill() {
    std::error_code ec;
    // The last iteration left its entries here; without this the next restore would meet names
    // already taken.
    std::filesystem::remove_all(path, ec);
    std::filesystem::remove_all(moved, ec);
    mkdir(path.c_str(), 0755);
    mkdir(moved.c_str(), 0755);
    for (int i = 0; i < kEntries; ++i) {
      std::string f = moved + "/e" + std::to_string(i);
      int fd = open(f.c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) close(fd);
    }
  }
};

void BM_FactoryRestore(benchmark::State& state) {
  Tree tree;
  Restorer restorer;
  for (auto _ : state) {
    state.PauseTiming();
    tree.fill();
    state.ResumeTiming();
    restorer.restore(tree.path, tree.moved);
  }
}
BENCHMARK(BM_FactoryRestore)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RenameByHand(benchmark::State& state) {
  Tree tree;
  for (auto _ : state) {
    state.PauseTiming();
    tree.fill();
    state.ResumeTiming();
    DIR* d = opendir(tree.moved.c_str());
    while (struct dirent* e = readdir(d)) {
      std::string name = e->d_name;
      // readdir() also returns these two, which rename() can't move.
      if (name == "." || name == "..") continue;
      rename((tree.moved + "/" + name).c_str(), (tree.path + "/" + name).c_str());
    }
    closedir(d);
    // rmdir() removes only an empty directory, so it works only after every entry has moved out.
    rmdir(tree.moved.c_str());
  }
}
BENCHMARK(BM_RenameByHand)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
