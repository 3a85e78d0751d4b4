// querant: opening the output file without following a planted link and,
// for a password, without ever exposing the answer to other users.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "querant.h"

namespace {

std::string directory_of(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Whether a link in `directory` owned by `link_owner` may be followed: the
// rule of the kernel's protected-symlinks setting, applied whatever the
// machine's setting is.
bool may_follow(const std::string &directory, uid_t link_owner) {
  struct stat dir;
  if (stat(directory.c_str(), &dir) != 0) return false;
  bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
  return !shared || link_owner == geteuid() || link_owner == dir.st_uid;
}

}  // namespace

extern "C" {

int prompt_resolve_outfile(const char *path, char **resolved_out) {
  *resolved_out = nullptr;
  std::string current(path);
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *resolved_out = strdup(current.c_str());
      return *resolved_out ? 0 : ENOMEM;
    }
    std::string directory = directory_of(current);
    if (!may_follow(directory, st.st_uid)) return EACCES;
    char target[PATH_MAX];
    ssize_t n = readlink(current.c_str(), target, sizeof target - 1);
    if (n < 0) return errno;
    target[n] = '\0';
    current = target[0] == '/' ? std::string(target) : directory + "/" + target;
  }
  return ELOOP;
}

FILE *prompt_open_outfile(const char *path) {
  char *resolved = nullptr;
  int error = prompt_resolve_outfile(path, &resolved);
  if (error != 0) {
    errno = error;
    return nullptr;
  }
  // A link planted after the check is refused rather than followed.
  int fd = open(resolved, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  error = errno;
  std::free(resolved);
  if (fd < 0) {
    errno = error;
    return nullptr;
  }
  FILE *f = fdopen(fd, "w+");
  if (!f) {
    error = errno;
    close(fd);
    errno = error;
  }
  return f;
}

int prompt_write_private(const char *path, const char *text, size_t length) {
  char *resolved = nullptr;
  int error = prompt_resolve_outfile(path, &resolved);
  if (error != 0) return error;
  std::string target(resolved);
  std::free(resolved);

  // Only a missing path or a regular file of the caller's own is replaced.
  struct stat st;
  if (lstat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) return EPERM;
  } else if (errno != ENOENT) {
    return errno;
  }

  // The answer goes to a fresh file beside the target, private from its
  // first byte, and then takes the target's name in one step.
  std::string directory = directory_of(target);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = directory + "/.querant." + std::to_string(getpid()) + "." +
                std::to_string(attempt) + ".tmp";
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  error = 0;
  for (size_t done = 0; done < length && error == 0;) {
    ssize_t n = write(fd, text + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = n < 0 ? errno : EIO;
    else done += size_t(n);
  }
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) unlink(temporary.c_str());
  return error;
}

}  // extern "C"
