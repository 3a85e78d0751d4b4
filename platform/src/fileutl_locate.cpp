// fileutl_ path calls: directory and leaf of a path, and where a path lives.
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "fileutl.h"
#include "sim_probe.h"

namespace {

// Splits a path into directory and leaf by its text alone, and reports the host and absolute form
// of a path. Both calls build their results in locals and copy them out only after fits has passed
// for every buffer, so TOO_LONG leaves the caller's buffers untouched. put has no bound of its own
// and relies on that check.
enum { OK = 0, NO_PATH = 1, TOO_LONG = 2 };

bool fits(const std::string& text, size_t size) { return text.size() < size; }

void put(const std::string& text, char* buffer) {
  std::memcpy(buffer, text.c_str(), text.size() + 1);
}

}  // namespace

extern "C" {

int fileutl_strip_leaf(const char* path, size_t dir_size, char* dir, size_t leaf_size,
                       char* leaf) {
  if (!path || !*path || !dir || !leaf) return NO_PATH;
  if (int code = sim_probe::fault(__func__)) return code;
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::string d, l;
  size_t slash = p.rfind('/');
  if (p == "/") {
    d = "/";
  } else if (slash == std::string::npos) {
    d = ".";
    l = p;
  } else {
    // For "/a//b/" the trimmed path is "/a//b": the cut gives "/a/", which becomes "/a", and the
    // leaf is "b". For "/b" the cut is empty and becomes "/".
    d = p.substr(0, slash);
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    if (d.empty()) d = "/";
    l = p.substr(slash + 1);
  }
  if (!fits(d, dir_size) || !fits(l, leaf_size)) return TOO_LONG;
  put(d, dir);
  put(l, leaf);
  return OK;
}

int fileutl_path_locate(const char* path, char* host, size_t host_size, char* local,
                        size_t local_size, char* global, size_t global_size) {
  if (!path || !*path || !host || !local || !global) return NO_PATH;
  if (int code = sim_probe::fault(__func__)) return code;
  char name[HOST_NAME_MAX + 1] = {0};
  if (::gethostname(name, sizeof name - 1) != 0) std::strcpy(name, "localhost");
  char abs[PATH_MAX];
  if (fileutl_abspn(path, abs, sizeof abs) != 0) return NO_PATH;
  if (!fits(name, host_size) || !fits(abs, local_size) || !fits(abs, global_size)) return TOO_LONG;
  put(name, host);
  put(abs, local);
  // Local and global receive the same absolute path.
  put(abs, global);
  return OK;
}

}  // extern "C"
