// The view side of the simulated world.
#include "world_view.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>

#include "sim_probe.h"

namespace sim {

namespace {

// Empty parts are dropped, so "/a//b/" and "a/b" both give {a, b}; whether the path was absolute
// is lost, which is why canonical() makes it absolute first.
std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    if (j > i) parts.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

// Joins the first n parts only; n = 0 gives "/", so the result is absolute in every case.
std::string join(const std::vector<std::string>& parts, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += "/" + parts[i];
  return out.empty() ? "/" : out;
}

// An absolute path without ".", ".." or doubled separators, whose longest
// existing head has its links resolved; the tail is kept as written. The
// view root and a path below it compare alike whatever links lead there.
std::string canonical(const std::string& path) {
  std::string absolute = path;
  if (path.empty() || path[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return std::string();
    absolute = std::string(cwd) + "/" + path;
  }
  std::vector<std::string> parts;
  // ".." is taken off textually, before links are resolved: "/l/../x" becomes "/x" even when l is
  // a link to elsewhere. At the root it has nothing to drop and is ignored.
  for (auto& p : split(absolute)) {
    if (p == ".") continue;
    if (p == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(p);
  }
  // Tries the whole path, then one part fewer each time. With only /a/b existing, /a/b/new/f fails
  // twice, /a/b resolves, and "/new/f" is appended. The break at n == 0 comes before --n could
  // wrap the unsigned counter.
  for (size_t n = parts.size();; --n) {
    std::string head = join(parts, n);
    char resolved[PATH_MAX];
    if (head.size() < PATH_MAX && realpath(head.c_str(), resolved)) {
      std::string out = resolved;
      for (size_t i = n; i < parts.size(); ++i) out += (out == "/" ? "" : "/") + parts[i];
      return out;
    }
    if (n == 0) break;
  }
  return join(parts, parts.size());
}

// The part of path below dir, or nullopt when path is not dir or below it.
std::optional<std::string> below(const std::string& path, const std::string& dir) {
  // An empty dir would make the prefix "/" and so hold every absolute path.
  if (dir.empty()) return std::nullopt;
  if (path == dir) return std::string();
  // The closing separator keeps "/v/ab" from counting as below "/v/a".
  std::string prefix = dir == "/" ? dir : dir + "/";
  if (path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  return path.substr(prefix.size());
}

std::string view_root() {
  char buf[4096];
  return tbs_view_root(buf, sizeof buf, nullptr) == 0 ? std::string(buf) : std::string();
}

}  // namespace

SimView* ViewWorld::by_tag(const std::string& tag) {
  // The pointer leads into the vector, so it goes stale once views grows or is cleared.
  for (auto& v : views)
    if (v.tag == tag) return &v;
  return nullptr;
}

std::string ViewWorld::directory(const SimView& view) const {
  if (view.snapshot) return view.snapshot_root;
  std::string root = view_root();
  if (root.empty()) return root;
  return (root.back() == '/' ? root : root + "/") + view.tag;
}

ViewPlace ViewWorld::place(const std::string& path) const {
  ViewPlace out;
  std::string p = canonical(path);
  if (p.empty()) return out;
  // A snapshot root first, the longest that holds the path.
  for (const auto& v : views) {
    // An empty root has to be skipped, as canonical("") would yield the working directory.
    if (!v.snapshot || v.snapshot_root.empty()) continue;
    std::string root = canonical(v.snapshot_root);
    auto rest = below(p, root);
    // With roots /s and /s/in, the path /s/in/f goes to /s/in with rest "f"; of equal roots the
    // first stays.
    if (rest && (!out.view || root.size() > out.root.size())) {
      out.view = &v;
      out.root = root;
      out.rest = *rest;
    }
  }
  if (out.view) return out;
  std::string vr = view_root();
  if (vr.empty()) return out;
  auto rest = below(p, canonical(vr));
  // The view root itself belongs to no view.
  if (!rest || rest->empty()) return out;
  size_t slash = rest->find('/');
  std::string tag = rest->substr(0, slash);
  for (const auto& v : views) {
    if (v.snapshot || v.tag != tag) continue;
    out.view = &v;
    out.root = canonical(vr) + "/" + tag;
    out.rest = slash == std::string::npos ? std::string() : rest->substr(slash + 1);
    break;
  }
  return out;
}

void ViewWorld::reset() {
  views.clear();
  set_view.reset();
}

bool copy_out(const std::string& text, char* buf, size_t len) {
  if (!buf) return true;
  // The terminator needs a byte too: len 4 takes "abc" but not "abcd".
  if (text.size() + 1 > len) {
    if (len > 0) buf[0] = '\0';
    return false;
  }
  memcpy(buf, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace sim
