// querant: writing the answer to the output file. Links are followed only
// where a planted one cannot redirect the answer, another user's file or FIFO
// in a shared directory is never written, a FIFO without a reader is an
// error rather than a lost answer, and a regular file is replaced whole or
// not at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "querant.h"

namespace {

constexpr long kProcSuperMagic = 0x9fa0;

std::string directory_of(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A sticky, world-writable directory such as /tmp, where anybody may plant
// a name for somebody else to open.
bool shared(const struct stat &dir) { return (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH); }

// The kernel's protected-symlinks, -regular and -fifos rule, applied whatever
// the machine's setting: in a shared directory only an entry of the caller's
// own or of the directory's owner may be used.
bool may_use(const struct stat &dir, uid_t owner) {
  return !shared(dir) || owner == geteuid() || owner == dir.st_uid;
}

// A /proc link whose target names no file ("pipe:[N]", "socket:[N]"): only
// the kernel can open what it stands for.
bool kernel_only_target(const std::string &directory, const char *target) {
  if (target[0] == '/' || !std::strchr(target, ':')) return false;
  struct statfs fs;
  return statfs(directory.c_str(), &fs) == 0 && long(fs.f_type) == kProcSuperMagic;
}

int write_all(int fd, const char *text, size_t length) {
  for (size_t done = 0; done < length;) {
    ssize_t n = write(fd, text + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += size_t(n);
  }
  return 0;
}

// Finishes a descriptor: the first error of the write, the flush or the close.
int finish(int fd, int error, bool flush) {
  if (error == 0 && flush && fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  if (close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

// What the entry at a path is to be, once checked: nothing yet, or the
// object lstat saw (the descriptor opened later must be that object).
struct Checked {
  bool exists;
  struct stat st;
};

constexpr int kChanged = -1;  // the entry changed between check and open

// Writes into the object the path names. Never creates: a FIFO opens
// without waiting, so that one nobody reads fails with ENXIO, and then
// blocks while the reader drains it. A regular file reached here is emptied
// first, as "w+" would.
int write_in_place(const std::string &path, bool through_kernel_link, const Checked *checked,
                   const char *text, size_t length) {
  int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (through_kernel_link ? 0 : O_NOFOLLOW);
  int fd = open(path.c_str(), flags);
  if (fd < 0) return errno == ENOENT && checked ? kChanged : errno;
  struct stat st;
  if (fstat(fd, &st) != 0) return finish(fd, errno, false);
  if (checked && (st.st_dev != checked->st.st_dev || st.st_ino != checked->st.st_ino)) {
    close(fd);
    return kChanged;
  }
  int error = 0;
  int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) error = errno;
  if (error == 0 && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) error = errno;
  if (error == 0) error = write_all(fd, text, length);
  return finish(fd, error, false);
}

// A fresh file beside the target, private until it holds the whole answer.
int make_temporary(const std::string &directory, std::string &name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = directory + "/.querant." + std::to_string(getpid()) + "." + std::to_string(attempt) +
           ".tmp";
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd < 0 ? -errno : fd;
  }
  return -EEXIST;
}

mode_t default_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Writes the answer to a new file beside the target and renames it into
// place: a reader, or a failure halfway, sees the old file or the whole new
// one. `fallback` is set when the directory takes no new file, so that the
// caller may write in place instead.
int replace(const std::string &target, const Checked &checked, bool private_answer,
            const char *text, size_t length, bool *fallback) {
  *fallback = false;
  mode_t mode = private_answer                                   ? mode_t(0600)
                : checked.exists && checked.st.st_uid == geteuid() ? mode_t(checked.st.st_mode & 07777)
                                                                   : default_mode();
  std::string temporary;
  int fd = make_temporary(directory_of(target), temporary);
  if (fd < 0) {
    *fallback = -fd == EACCES || -fd == EPERM;
    return -fd;
  }
  int error = write_all(fd, text, length);
  if (error == 0 && mode != 0600 && fchmod(fd, mode) != 0) error = errno;
  error = finish(fd, error, true);
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    *fallback = error == EACCES || error == EPERM;
  }
  if (error != 0) unlink(temporary.c_str());
  return error;
}

}  // namespace

extern "C" {

int prompt_resolve_outfile(const char *path, char **resolved_out, int *kernel_link_out) {
  *resolved_out = nullptr;
  *kernel_link_out = 0;
  std::string current(path);
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *resolved_out = strdup(current.c_str());
      return *resolved_out ? 0 : ENOMEM;
    }
    std::string directory = directory_of(current);
    struct stat dir;
    if (stat(directory.c_str(), &dir) != 0 || !may_use(dir, st.st_uid)) return EACCES;
    char target[PATH_MAX];
    ssize_t n = readlink(current.c_str(), target, sizeof target - 1);
    if (n < 0) return errno;
    target[n] = '\0';
    if (kernel_only_target(directory, target)) {
      *kernel_link_out = 1;
      *resolved_out = strdup(current.c_str());
      return *resolved_out ? 0 : ENOMEM;
    }
    current = target[0] == '/' ? std::string(target) : directory + "/" + target;
  }
  return ELOOP;
}

int prompt_write_answer(const char *path, const char *text, size_t length, int private_answer) {
  // An entry swapped between the check and the open is checked again.
  for (int round = 0; round < 8; ++round) {
    char *resolved = nullptr;
    int kernel_link = 0;
    int error = prompt_resolve_outfile(path, &resolved, &kernel_link);
    if (error != 0) return error;
    std::string target(resolved);
    std::free(resolved);
    if (kernel_link) {
      if (private_answer) return EPERM;
      return write_in_place(target, true, nullptr, text, length);
    }

    struct stat dir;
    if (stat(directory_of(target).c_str(), &dir) != 0) return errno;
    Checked checked = {};
    checked.exists = lstat(target.c_str(), &checked.st) == 0;
    if (!checked.exists && errno != ENOENT) return errno;
    if (checked.exists) {
      const struct stat &st = checked.st;
      if ((S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)) && !may_use(dir, st.st_uid)) return EACCES;
      // A password goes only into a new file or a regular file of the caller's own.
      if (private_answer && (!S_ISREG(st.st_mode) || st.st_uid != geteuid())) return EPERM;
      if (!S_ISREG(st.st_mode)) {
        error = write_in_place(target, false, &checked, text, length);
        if (error == kChanged) continue;
        return error;
      }
      // Renaming over a file needs only the directory's permission: a file
      // the caller may not write stays refused, as an open would refuse it.
      if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    }
    bool fallback = false;
    error = replace(target, checked, private_answer != 0, text, length, &fallback);
    // A file the caller may write in a directory it may not: written in place.
    if (fallback && checked.exists && !private_answer) {
      error = write_in_place(target, false, &checked, text, length);
      if (error == kChanged) continue;
    }
    return error;
  }
  return EAGAIN;
}

}  // extern "C"
