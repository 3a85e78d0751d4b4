// GCL_Pathname: path operations through the outside file utilities.
#include "gcl_pathname.h"

#include "fileutl.h"
#include "strutl.h"

namespace {
constexpr size_t kBufSize = 1024;
}  // namespace

const GCL_String GCL_Pathname::m_seperator("/");
const char GCL_Pathname::m_seperator_char;

// Splits the path into directory and leaf and keeps the first; a failed split gives an empty
// pathname, since there is no status to carry the reason.
GCL_Pathname GCL_Pathname::dirname() const {
  char dir[kBufSize], leaf[kBufSize];
  if (fileutl_strip_leaf(m_path.c_str(), kBufSize, dir, kBufSize, leaf) != 0) return GCL_Pathname();
  return GCL_Pathname(GCL_String(dir));
}

GCL_Pathname GCL_Pathname::basename() const {
  char dir[kBufSize], leaf[kBufSize];
  if (fileutl_strip_leaf(m_path.c_str(), kBufSize, dir, kBufSize, leaf) != 0) return GCL_Pathname();
  return GCL_Pathname(GCL_String(leaf));
}

GCL_Pathname GCL_Pathname::absolute() const {
  char buffer[kBufSize];
  if (fileutl_abspn(m_path.c_str(), buffer, kBufSize) != 0) return GCL_Pathname();
  return GCL_Pathname(GCL_String(buffer));
}

// All three outputs are set on success and on failure, so no caller is left with an old value.
// They are assigned only after m_path has been read, so local or global may be this very object.
void GCL_Pathname::components(GCL_String& host, GCL_Pathname& local, GCL_Pathname& global) const {
  char b1[kBufSize], b2[kBufSize], b3[kBufSize];
  if (fileutl_path_locate(m_path.c_str(), b1, kBufSize, b2, kBufSize, b3, kBufSize) != 0) {
    host = GCL_String();
    local = GCL_Pathname();
    global = GCL_Pathname();
    return;
  }
  host = GCL_String(b1);
  local = GCL_Pathname(GCL_String(b2));
  global = GCL_Pathname(GCL_String(b3));
}

// Joins with a single separator at the seam: "/a" plus "b", "/a/" plus "b" and "/a/" plus "/b" all
// give "/a/b".
GCL_Pathname& GCL_Pathname::append_path(const GCL_Pathname& other) {
  static const char sep = separator()[0];
  const GCL_String tail = other.m_path;  // a share, so that appending to itself reads the old text
  // Joined aside and taken whole: a failed append leaves no separator alone.
  GCL_String joined = m_path;
  if (joined.length() > 0) {
    int last = 0;
    const char* text = joined.c_str();
    if (strutl_find_last_char(text, 0, -1, &last) && text[last] != sep) joined.append(&sep, 1);
  }
  // Just one leading separator is dropped: "/a" plus "//b" gives "/a//b".
  if (tail.length() > 0 && tail.get_at(0) == sep)
    joined.append(tail.substr(1));
  else
    joined.append(tail);
  m_path = joined;
  return *this;
}
