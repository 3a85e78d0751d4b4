// fileutl_ calls of the stand-in on single files: examining, removing and
// renaming.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "fileutl.h"
#include "sim_probe.h"
#include "tbs.h"

namespace {

// How many numbered names fileutl_rename_unique tries before it gives up.
constexpr unsigned kRenameUniqueTries = 10000;

long g_holds = 0;
const bool g_holds_counted = [] {
  sim_probe::counter("fileutl.holds", [] { return g_holds; });
  return true;
}();

// A planned failure of function on any of its paths: errno set, true.
bool planned(const char *function, std::initializer_list<const char *> paths) {
  if (int code = sim_probe::fault(function)) {
    errno = code;
    return true;
  }
  for (const char *p : paths)
    if (int err = sim_probe::path_fault(function, p)) {
      errno = err;
      return true;
    }
  return false;
}

}  // namespace

struct fileutl_hold_t {
  int fd;  // O_PATH: pins the entry without opening its contents
};

extern "C" {

int fileutl_stat(const char *path, int follow, fileutl_stat_t *record) {
  if (!path || !record) {
    errno = EINVAL;
    return -1;
  }
  sim_probe::record(__func__, {sim_probe::arg(path), sim_probe::arg(follow)});
  if (planned(__func__, {path})) return -1;
  struct stat st;
  if ((follow ? ::stat(path, &st) : ::lstat(path, &st)) != 0) return -1;
  record->mode = st.st_mode;
  record->nlink = st.st_nlink;
  record->uid = st.st_uid;
  record->size = st.st_size;
  record->mtime = st.st_mtime;
  return 0;
}

fileutl_hold_t *fileutl_hold(const char *path) {
  if (!path) {
    errno = EINVAL;
    return nullptr;
  }
  sim_probe::record(__func__, {sim_probe::arg(path)});
  if (planned(__func__, {path})) return nullptr;
  int fd = ::open(path, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  fileutl_hold_t *hold = new (std::nothrow) fileutl_hold_t{fd};
  if (!hold) {
    ::close(fd);
    errno = ENOMEM;
    return nullptr;
  }
  ++g_holds;
  return hold;
}

int fileutl_held_at(const fileutl_hold_t *hold, const char *path) {
  if (!hold || !path) return 0;
  sim_probe::record(__func__, {sim_probe::arg(path)});
  if (planned(__func__, {path})) return 0;
  // The held entry cannot be freed, so its number is not another's.
  struct stat held, there;
  if (::fstat(hold->fd, &held) != 0 || ::lstat(path, &there) != 0) return 0;
  return held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

void fileutl_release(fileutl_hold_t *hold) {
  if (!hold) return;
  ::close(hold->fd);
  delete hold;
  --g_holds;
}

int fileutl_rm(const char *path, int flags) {
  sim_probe::record(__func__, {sim_probe::arg(path), sim_probe::arg(flags)});
  if (!path) {
    errno = EINVAL;
    return -1;
  }
  if (planned(__func__, {path})) return -1;
  if (::unlink(path) == 0 || errno == ENOENT) return 0;
  // 0x10 also takes an empty directory; rmdir never recurses and removes a
  // link only through unlink above.
  if ((flags & FILEUTL_RM_EMPTY_DIR) && (errno == EISDIR || errno == EPERM)) {
    if (::rmdir(path) == 0) return 0;
  }
  return -1;
}

int fileutl_rename(const char *from, const char *to) {
  sim_probe::record(__func__, {sim_probe::arg(from), sim_probe::arg(to)});
  if (!from || !to) return 1;
  if (planned(__func__, {from, to})) return 1;
  return ::rename(from, to) == 0 ? 0 : 1;
}

int fileutl_rename_noreplace(const char *from, const char *to) {
  sim_probe::record(__func__, {sim_probe::arg(from), sim_probe::arg(to)});
  if (!from || !to) return 1;
  if (planned(__func__, {from, to})) return 1;
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ? 0 : 1;
}

int fileutl_rename_unique(const char *path, const char *suffix, size_t size, char *buffer) {
  sim_probe::record(__func__, {sim_probe::arg(path), sim_probe::arg(suffix)});
  if (!path || !*path || !suffix || !buffer || size == 0) {
    errno = EINVAL;
    return tbs_errno2status(EINVAL);
  }
  if (planned(__func__, {path})) return tbs_errno2status(errno);
  // Never replaces anything: a taken name moves on to the next number.
  for (unsigned n = 0; n < kRenameUniqueTries; ++n) {
    std::string target = std::string(path) + suffix;
    if (n > 0) target += "." + std::to_string(n);
    if (target.size() + 1 > size) {
      errno = ENAMETOOLONG;
      return tbs_errno2status(ENAMETOOLONG);
    }
    if (::renameat2(AT_FDCWD, path, AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      std::memcpy(buffer, target.c_str(), target.size() + 1);
      return 0;
    }
    if (errno != EEXIST) return tbs_errno2status(errno);
  }
  errno = EEXIST;
  return tbs_errno2status(EEXIST);
}

}  // extern "C"
