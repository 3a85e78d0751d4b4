// Stand-alone driver for fuzz targets when no fuzzing engine is linked:
// replays every file named on the command line (or in named directories),
// then feeds a bounded number of pseudo-random mutations of them.
//   target [-runs=N] [-seed=S] [file-or-dir ...]
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Loads the named files into a shared corpus, runs each unchanged, then runs edited copies through
// the target. The target's return value is ignored, so a fault shows only by ending the process,
// and the closing line prints only if none did. Loading must finish first, since edits draw on the
// whole corpus.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {
std::vector<std::string> g_corpus;

void load(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    DIR *d = opendir(path.c_str());
    if (!d) return;
    while (dirent *e = readdir(d)) {
      // Also skips "." and "..", which would make the recursion endless.
      if (e->d_name[0] == '.') continue;
      load(path + "/" + e->d_name);
    }
    closedir(d);
    return;
  }
  std::ifstream in(path, std::ios::binary);
  g_corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void run(const std::string &s) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(s.data()), s.size());
}
}  // namespace

int main(int argc, char **argv) {
  long runs = 10000;
  unsigned seed = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "-runs=", 6) == 0) runs = std::atol(argv[i] + 6);
    else if (std::strncmp(argv[i], "-seed=", 6) == 0) seed = unsigned(std::atol(argv[i] + 6));
    else if (argv[i][0] != '-') load(argv[i]);
  }
  // One empty input keeps the modulo by the corpus size below from dividing by zero.
  if (g_corpus.empty()) g_corpus.emplace_back();
  for (const auto &s : g_corpus) run(s);
  std::mt19937 rng(seed);
  for (long r = 0; r < runs; ++r) {
    // Edits go to a copy, so they never build up across runs.
    std::string s = g_corpus[rng() % g_corpus.size()];
    int edits = 1 + int(rng() % 8);
    for (int e = 0; e < edits; ++e) {
      // For "abc" pos is 0 to 3; at 3 an insert appends, while erase and overwrite do nothing.
      size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
      switch (rng() % 5) {
        case 0: s.insert(s.begin() + long(pos), char(rng())); break;
        case 1: if (pos < s.size()) s.erase(pos, 1 + rng() % 4); break;
        case 2: if (pos < s.size()) s[pos] = char(rng()); break;
        case 3: if (!s.empty()) { size_t a = rng() % s.size(); s.insert(pos, s.substr(a, 1 + rng() % 16)); } break;
        default: {
          const std::string &o = g_corpus[rng() % g_corpus.size()];
          if (!o.empty()) { size_t a = rng() % o.size(); s.insert(pos, o.substr(a, 1 + rng() % 32)); }
        }
      }
    }
    // Eight edits add at most 256 bytes, so this mainly cuts large corpus files, which were
    // replayed whole above.
    if (s.size() > 65536) s.resize(65536);
    run(s);
  }
  std::printf("fuzz: %zu corpus inputs, %ld generated inputs, no fault\n", g_corpus.size(), runs);
  return 0;
}
