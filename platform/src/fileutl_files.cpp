// fileutl_ calls of the stand-in on single files: examining, removing and
// renaming.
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

}  // extern "C"
