// tbs_file_type: file-type names of a path, from a table tests may set and
// the file's head.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "sim_probe.h"
#include "sim_test_files.h"
#include "tbs.h"

namespace {

// Answers which file-type names fit a path: a directory is settled by its status, other paths by
// the first matching suffix rule, and the rest by a look at the file's first bytes. The names go
// out as null-terminated arrays that the caller only borrows. Arrays from rules last until the
// table is set again or reset.
struct SuffixRule {
  std::string suffix;
  std::vector<std::string> names;
  // Points into the strings of names, so a copied rule would still refer to the original's texts.
  std::vector<const char*> list;  // names' texts, null-terminated
};

struct FileTypes {
  std::vector<SuffixRule> rules;
  void reset() { rules.clear(); }
};

FileTypes& file_types() {
  static FileTypes* s = new FileTypes;
  return *s;
}

const char* const kDirectory[] = {"directory", nullptr};
const char* const kText[] = {"text_file", "file", nullptr};
const char* const kBinary[] = {"binary_file", "file", nullptr};

bool looks_binary(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char head[512];
  size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  // Only the n bytes read count, so an empty file passes as text.
  for (size_t i = 0; i < n; ++i)
    if (head[i] == '\0') return true;
  return false;
}

struct FileTypeHooks {
  FileTypeHooks() {
    sim_probe::on_reset([] { file_types().reset(); });
  }
} g_file_type_hooks;

}  // namespace

namespace sim_test {

void set_file_types(const std::vector<std::pair<std::string, std::vector<std::string>>>& table) {
  FileTypes& s = file_types();
  s.rules.clear();
  s.rules.reserve(table.size());
  for (const auto& row : table) s.rules.push_back(SuffixRule{row.first, row.second, {}});
  // Runs once all rules are stored, so the pointers refer to the table's own strings.
  for (SuffixRule& r : s.rules) {
    for (const std::string& n : r.names) r.list.push_back(n.c_str());
    r.list.push_back(nullptr);
  }
}

}  // namespace sim_test

extern "C" int tbs_file_type(const char* path, int kind, int flags, const char* const** names) {
  sim_probe::record(__func__, {sim_probe::arg(path), sim_probe::arg(kind), sim_probe::arg(flags)});
  if (int code = sim_probe::fault(__func__)) return code;
  if (!path || !names) return tbs_errno2status(EINVAL);
  struct stat sb;
  if (::stat(path, &sb) != 0) return tbs_errno2status(errno);
  if (S_ISDIR(sb.st_mode)) {
    *names = kDirectory;
    return 0;
  }
  std::string p(path);
  // The first match wins: with ".gz" listed before ".tar.gz", "a.tar.gz" gets the names of ".gz".
  for (const SuffixRule& r : file_types().rules)
    if (p.size() >= r.suffix.size() && p.compare(p.size() - r.suffix.size(), r.suffix.size(), r.suffix) == 0) {
      *names = r.list.data();
      return 0;
    }
  *names = looks_binary(path) ? kBinary : kText;
  return 0;
}
