// fileutl_pname_scoped_by_list: which load scope covers a path. String work
// only; nothing is looked up in the file system.
#include <string>
#include <vector>

#include "fileutl.h"

namespace {

// The components of a path, "." and empty ones dropped.
std::vector<std::string> components(const char* path) {
  std::vector<std::string> parts;
  std::string part;
  for (const char* p = path;; ++p) {
    if (*p == '/' || *p == '\0') {
      if (!part.empty() && part != ".") parts.push_back(part);
      part.clear();
      if (*p == '\0') break;
    } else {
      part += *p;
    }
  }
  return parts;
}

bool covers(const char* scope, const char* path, const std::vector<std::string>& target) {
  if ((scope[0] == '/') != (path[0] == '/')) return false;
  std::vector<std::string> head = components(scope);
  if (head.size() > target.size()) return false;
  for (size_t i = 0; i < head.size(); ++i)
    if (head[i] != target[i]) return false;
  return true;
}

}  // namespace

extern "C" int fileutl_pname_scoped_by_list(char* const* scopes, int count, const char* path) {
  if (!scopes || !path) return -1;
  std::vector<std::string> target = components(path);
  for (int i = 0; i < count; ++i)
    if (scopes[i] && covers(scopes[i], path, target)) return i;
  return -1;
}
