// Writing a user's file whole: the signals held, the limits met before a
// byte changes, in place with the old bytes put back, or a new file put in
// place by a rename; and the lock a user's processes take turns on.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "userfile.h"

namespace userfile {

namespace {

// The write's own signals: what they say, the write has answered already.
constexpr int kWriteSignals[] = {SIGXFSZ, SIGPIPE};

}  // namespace

SignalsHeld::SignalsHeld() {
  sigemptyset(&pending_before_);
  sigpending(&pending_before_);
  sigset_t held;
  sigfillset(&held);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) sigdelset(&held, sig);
  sigprocmask(SIG_BLOCK, &held, &before_);
}

SignalsHeld::~SignalsHeld() {
  sigset_t now, dropped;
  sigemptyset(&dropped);
  if (sigpending(&now) == 0)
    for (int sig : kWriteSignals)
      if (sigismember(&now, sig) && !sigismember(&pending_before_, sig)) sigaddset(&dropped, sig);
  const struct timespec none = {0, 0};
  while (sigtimedwait(&dropped, nullptr, &none) > 0) {
  }
  sigprocmask(SIG_SETMASK, &before_, nullptr);
}

int within_size_limit(size_t size, size_t most) {
  if (most != 0 && size > most) return EFBIG;
  struct rlimit limit;
  bool over = getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
              size > limit.rlim_cur;
  return over ? EFBIG : 0;
}

int write_all(int fd, const char *text, size_t length, Written *written) {
  Written ignored;
  Written &out = written ? *written : ignored;
  for (size_t &done = out.bytes; done < length;) {
    ssize_t n = write(fd, text + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      struct pollfd ready = {fd, POLLOUT, 0};
      if (poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
      continue;
    }
    if (n <= 0) return n < 0 ? errno : EIO;
    done += size_t(n);
    ++out.writes;
  }
  return 0;
}

int pwrite_all(int fd, const char *text, size_t length, off_t at) {
  for (size_t done = 0; done < length;) {
    ssize_t n = pwrite(fd, text + done, length - done, at + off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += size_t(n);
  }
  return 0;
}

int sync_error(int fd) {
  return fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
}

int finish(int fd, int error, bool flush) {
  if (error == 0 && flush) error = sync_error(fd);
  if (close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

// posix_fallocate would write into the file to reserve where the file
// system cannot, which is what must not happen yet.
int reserve(int fd, off_t at, size_t length) {
  if (int error = within_size_limit(size_t(at) + length)) return error;
  if (length == 0) return 0;
  while (fallocate(fd, FALLOC_FL_KEEP_SIZE, at, off_t(length)) != 0) {
    if (errno == EOPNOTSUPP || errno == ENOSYS) return 0;
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Some file systems give reserved blocks back when the file is cut to its
// size (ext4), others only when they are punched out (tmpfs).
void unreserve(int fd, off_t old_size, off_t at, size_t length) {
  off_t end = at + off_t(length);
  if (end <= old_size) return;
  (void)!ftruncate(fd, old_size);
  fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, old_size, end - old_size);
}

int OldBytes::keep(int fd, off_t at, size_t count) {
  bytes_.reset(new (std::nothrow) char[count + 1]);
  if (!bytes_) return ENOMEM;
  at_ = at;
  for (size_ = 0; size_ < count;) {
    ssize_t n = pread(fd, bytes_.get() + size_, count - size_, at + off_t(size_));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    size_ += size_t(n);
  }
  return 0;
}

void OldBytes::put_back(int fd, off_t size, mode_t mode) const {
  bool back = !bytes_ || pwrite_all(fd, bytes_.get(), size_, at_) == 0;
  if (back && ftruncate(fd, size) == 0) fsync(fd);
  fchmod(fd, mode & 07777);
}

int write_in_place(int fd, const struct stat &seen, bool readable, const char *text,
                   size_t length, const std::function<int()> &ready) {
  SignalsHeld held;
  int error = reserve(fd, 0, length);
  OldBytes old;
  if (error == 0 && readable) error = old.keep(fd, 0, size_t(seen.st_size));
  if (error == 0 && ready) error = ready();
  if (error == 0) {
    error = pwrite_all(fd, text, length, 0);
    if (error == 0 && ftruncate(fd, off_t(length)) != 0) error = errno;
    if (error == 0) error = sync_error(fd);
    if (error != 0) old.put_back(fd, seen.st_size, seen.st_mode);
  }
  if (error != 0) unreserve(fd, seen.st_size, 0, length);
  return error;
}

namespace {

constexpr int kRandomLetters = 8;

const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool random_name(const std::string &prefix, std::string *name) {
  unsigned char random[kRandomLetters];
  if (getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) return false;
  *name = prefix;
  for (unsigned char r : random) name->push_back(kLetters[r % (sizeof kLetters - 1)]);
  return true;
}

// Runs make(name) with a random name until one is free: its result, or -1
// with errno set.
template <class Make>
int under_random_name(const std::string &prefix, std::string *name, Make make) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!random_name(prefix, name)) return -1;
    int result = make(*name);
    if (result >= 0 || errno != EEXIST) return result;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

NewFile::~NewFile() {
  if (fd_ >= 0) close(fd_);
  if (!name_.empty()) unlinkat(dir_, name_.c_str(), 0);
}

std::string NewFile::proc_path() const { return "/proc/self/fd/" + std::to_string(fd_); }

int NewFile::make() {
  fd_ = openat(dir_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd_ >= 0 && access(proc_path().c_str(), F_OK) == 0) return fd_;
  if (fd_ >= 0) {
    close(fd_);  // no /proc to give it a name through
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return -1;
  }
  fd_ = under_random_name(prefix_, &name_, [this](const std::string &name) {
    return openat(dir_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  });
  if (fd_ < 0) name_.clear();
  return fd_;
}

int NewFile::give_name(const std::string &target, bool try_target, bool *in_place) {
  *in_place = false;
  if (!name_.empty()) return 0;
  const std::string path = proc_path();
  if (try_target) {
    if (linkat(AT_FDCWD, path.c_str(), dir_, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      *in_place = true;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  std::string name;
  if (under_random_name(prefix_, &name, [&](const std::string &n) {
        return linkat(AT_FDCWD, path.c_str(), dir_, n.c_str(), AT_SYMLINK_FOLLOW);
      }) != 0)
    return errno;
  name_ = name;
  return 0;
}

int NewFile::close_with(int error) {
  int fd = fd_;
  fd_ = -1;
  return finish(fd, error, false);
}

int NewFile::rename_to(const std::string &target) {
  if (renameat(dir_, name_.c_str(), dir_, target.c_str()) != 0) return errno;
  name_.clear();
  return 0;
}

bool NewFile::left_behind(const std::string &prefix, const std::string &name) {
  if (name.size() != prefix.size() + kRandomLetters || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (size_t i = prefix.size(); i < name.size(); ++i)
    if (name[i] == '\0' || strchr(kLetters, name[i]) == nullptr) return false;
  return true;
}

int lock_within(int fd, int kind, int wait_ms) {
  for (int waited = 0;; waited += 10) {
    if (flock(fd, kind | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return 0;
    if (waited >= wait_ms) return ETIMEDOUT;
    struct timespec tick = {0, 10 * 1000 * 1000};
    nanosleep(&tick, nullptr);
  }
}

PrivateLock::~PrivateLock() {
  if (fd_ >= 0) close(fd_);
}

int PrivateLock::take(const std::string &path, int kind, bool make, int wait_ms) {
  const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = open(path.c_str(), flags);
  if (fd < 0 && errno == ENOENT && make) {
    fd = open(path.c_str(), flags | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) fd = open(path.c_str(), flags);
  }
  if (fd < 0) return errno;
  // Anything but the caller's own empty file of nobody else's is no lock:
  // another account could open it, or have chosen it.
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
      (st.st_mode & 077) != 0 || st.st_nlink != 1) {
    close(fd);
    return EPERM;
  }
  int error = lock_within(fd, kind, wait_ms);
  if (error != 0) {
    close(fd);
    return error;
  }
  fd_ = fd;
  return 0;
}

}  // namespace userfile
