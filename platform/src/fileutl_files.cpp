// fileutl_ calls of the stand-in on single files: examining, removing,
// renaming, and making fresh temporary files.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fileutl.h"

extern "C" {

int fileutl_stat(const char *path, int follow, fileutl_stat_t *record) {
  if (!path || !record) {
    errno = EINVAL;
    return -1;
  }
  struct stat st;
  if ((follow ? ::stat(path, &st) : ::lstat(path, &st)) != 0) return -1;
  record->mode = st.st_mode;
  record->nlink = st.st_nlink;
  record->uid = st.st_uid;
  record->size = st.st_size;
  record->mtime = st.st_mtime;
  return 0;
}

int fileutl_rm(const char *path, int) {
  if (!path) {
    errno = EINVAL;
    return -1;
  }
  if (::unlink(path) == 0 || errno == ENOENT) return 0;
  return -1;
}

int fileutl_rename(const char *from, const char *to) {
  if (!from || !to) return 1;
  return ::rename(from, to) == 0 ? 0 : 1;
}

FILE *fileutl_tmpfile_ext_binary(const char *dir, const char *prefix, const char *ext,
                                 char *buffer, size_t size) {
  if (!buffer || size == 0) return nullptr;
  std::string directory;
  if (dir && *dir) {
    directory = dir;
  } else {
    const char *tmp = std::getenv("TMPDIR");
    directory = (tmp && *tmp) ? tmp : "/tmp";
  }
  std::string suffix = (ext && *ext) ? std::string(".") + ext : std::string();
  std::string name = directory + "/" + (prefix ? prefix : "") + "XXXXXX" + suffix;
  if (name.size() >= size) return nullptr;
  std::vector<char> templ(name.begin(), name.end());
  templ.push_back('\0');
  int fd = ::mkstemps(templ.data(), int(suffix.size()));
  if (fd < 0) return nullptr;
  FILE *stream = ::fdopen(fd, "w+b");
  if (!stream) {
    ::close(fd);
    ::unlink(templ.data());
    return nullptr;
  }
  std::memcpy(buffer, templ.data(), templ.size());
  return stream;
}

}  // extern "C"
