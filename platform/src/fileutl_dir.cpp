// fileutl_ directory reading of the stand-in: a thin layer over readdir
// that copies each name into the caller's entry.
#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "fileutl.h"
#include "sim_probe.h"

struct fileutl_dir_t {
  DIR *dir;
};

extern "C" {

fileutl_dir_t *fileutl_opendir(const char *path) {
  if (!path) {
    errno = EINVAL;
    return nullptr;
  }
  sim_probe::record(__func__, {sim_probe::arg(path)});
  if (int code = sim_probe::fault(__func__)) {
    errno = code;
    return nullptr;
  }
  if (int err = sim_probe::path_fault(__func__, path)) {
    errno = err;
    return nullptr;
  }
  DIR *d = ::opendir(path);
  if (!d) return nullptr;
  fileutl_dir_t *handle = new (std::nothrow) fileutl_dir_t{d};
  if (!handle) {
    ::closedir(d);
    errno = ENOMEM;
  }
  return handle;
}

int fileutl_readdir_r(fileutl_dir_t *dir, int, fileutl_dirent_t *entry,
                      fileutl_dirent_t **result) {
  if (result) *result = nullptr;
  if (!dir || !entry || !result) return EINVAL;
  errno = 0;
  struct dirent *d = ::readdir(dir->dir);
  if (!d) return errno;
  // NAME_MAX is 255 on the file systems we run on; a longer name is cut.
  std::snprintf(entry->name, sizeof entry->name, "%s", d->d_name);
  *result = entry;
  return 0;
}

void fileutl_closedir(fileutl_dir_t *dir) {
  if (!dir) return;
  ::closedir(dir->dir);
  delete dir;
}

}  // extern "C"
