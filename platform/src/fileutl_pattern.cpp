// fileutl_ pattern lookup along a search path, and whole-file reading.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fileutl.h"
#include "sim_probe.h"

namespace {

// Lists the names that fit a pattern in one element of a colon-separated path, and separately
// reads a whole file into memory. The path is split, the element at index start is listed and
// sorted, and its names come back as full paths in a null-terminated array. Empty elements are
// kept, so a::b has three and start counts them too. Both results are heap memory with a matching
// free function here, and failures set errno.
std::vector<std::string> split_path(const char *path) {
  std::vector<std::string> elements;
  std::string current;
  for (const char *p = path; *p; ++p) {
    if (*p == ':') {
      elements.push_back(current);
      current.clear();
    } else {
      current += *p;
    }
  }
  elements.push_back(current);
  return elements;
}

// Matching names of one directory, sorted byte-wise, into *names. Nothing
// for an empty element, a missing directory or a path through a file; false
// with errno when the directory is there but cannot be listed (no
// descriptor left, no permission, an I/O error), which is not "no files".
bool matches(const std::string &dir, const char *pattern, std::vector<std::string> *names) {
  if (dir.empty()) return true;
  DIR *d = ::opendir(dir.c_str());
  if (!d) return errno == ENOENT || errno == ENOTDIR;
  for (;;) {
    // readdir returns null both at the end and on failure, so errno is cleared before each call to
    // tell them apart.
    errno = 0;
    struct dirent *e = ::readdir(d);
    if (!e) break;
    if (e->d_name[0] == '.') continue;
    if (::fnmatch(pattern, e->d_name, FNM_PERIOD) == 0) names->emplace_back(e->d_name);
  }
  int error = errno;
  ::closedir(d);
  if (error != 0) {
    errno = error;
    return false;
  }
  std::sort(names->begin(), names->end());
  return true;
}

}  // namespace

extern "C" {

int fileutl_resolve_pattern_index(const char *path, const char *pattern, int start, int, int,
                                  int, char ***names, int *last) {
  if (int code = sim_probe::fault(__func__)) {
    errno = code;
    return -1;
  }
  if (!path || !pattern || !names || !last || start < 0) {
    errno = EINVAL;
    return -1;
  }
  std::vector<std::string> elements = split_path(path);
  // Running out of path gives 2, not -1, so it differs from a failure: a:b has indexes 0 and 1,
  // and start 2 ends a walk.
  if (static_cast<size_t>(start) >= elements.size()) return 2;
  const std::string &dir = elements[static_cast<size_t>(start)];
  std::vector<std::string> found;
  if (!matches(dir, pattern, &found)) return -1;
  // The extra zeroed cell ends the array, and the zeroed rest lets the free function stop at the
  // first unfilled cell when strdup fails midway.
  char **array = static_cast<char **>(std::calloc(found.size() + 1, sizeof(char *)));
  if (!array) {
    errno = ENOMEM;
    return -1;
  }
  for (size_t i = 0; i < found.size(); ++i) {
    std::string full = dir;
    if (full.back() != '/') full += '/';
    full += found[i];
    array[i] = ::strdup(full.c_str());
    if (!array[i]) {
      fileutl_resolve_pattern_free(array);
      errno = ENOMEM;
      return -1;
    }
  }
  *names = array;
  *last = start;
  return 0;
}

void fileutl_resolve_pattern_free(char **names) {
  if (!names) return;
  for (char **p = names; *p; ++p) std::free(*p);
  std::free(names);
}

char *fileutl_locate_pname(const char *path, int, int, void *, void *) {
  if (!path) {
    errno = EINVAL;
    return nullptr;
  }
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    errno = e;
    return nullptr;
  }
  // A read-only open succeeds on a directory, so it is turned away here before the read loop.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return nullptr;
  }
  std::string text;
  char chunk[16384];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      errno = e;
      return nullptr;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  // One byte more than the content, so an empty file gives an empty string and not null.
  char *copy = static_cast<char *>(std::malloc(text.size() + 1));
  if (!copy) {
    errno = ENOMEM;
    return nullptr;
  }
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

void fileutl_unlocate(char *text) {
  // The pointer value -1 is passed over like null, as neither is heap memory.
  if (text && text != reinterpret_cast<char *>(-1)) std::free(text);
}

}  // extern "C"
