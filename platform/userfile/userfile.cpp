// Writing a user's file whole: the signals held, the limits met before a
// byte changes, in place with the old bytes put back, or a new file put in
// place by a rename; and the lock a user's processes take turns on.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "userfile.h"

namespace userfile {

namespace {

// The write's own signals: what they say, the write has answered already.
constexpr int kWriteSignals[] = {SIGXFSZ, SIGPIPE};

}  // namespace

SignalsHeld::SignalsHeld() {
  sigemptyset(&pending_before_);
  sigset_t held;
  sigfillset(&held);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) sigdelset(&held, sig);
  sigprocmask(SIG_BLOCK, &held, &before_);
  // Only a write signal the caller held already can be pending from before.
  for (int sig : kWriteSignals)
    if (sigismember(&before_, sig)) {
      sigpending(&pending_before_);
      break;
    }
}

SignalsHeld::~SignalsHeld() {
  sigset_t now, dropped;
  sigemptyset(&dropped);
  bool drop = false;
  if (written_past_ && sigpending(&now) == 0)
    for (int sig : kWriteSignals)
      if (sigismember(&now, sig) && !sigismember(&pending_before_, sig)) {
        sigaddset(&dropped, sig);
        drop = true;
      }
  const struct timespec none = {0, 0};
  while (drop && sigtimedwait(&dropped, nullptr, &none) > 0) {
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

namespace {

// How much of a text went out, in how many writes.
struct Written {
  size_t bytes = 0;
  int writes = 0;
};

int write_counted(int fd, const char *text, size_t length, Written *out) {
  for (size_t &done = out->bytes; done < length;) {
    ssize_t n = write(fd, text + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      struct pollfd ready = {fd, POLLOUT, 0};
      if (poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
      continue;
    }
    if (n <= 0) return n < 0 ? errno : EIO;
    done += size_t(n);
    ++out->writes;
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

// Reserves the blocks from `at` for `length` bytes, the size left as it is,
// so that a full disk or the size limit is met before a byte changes. A
// file system that cannot reserve is written without. (posix_fallocate
// would write into the file where the file system cannot, which is what
// must not happen yet.)
int reserve(int fd, off_t at, size_t length) {
  if (int error = within_size_limit(size_t(at) + length)) return error;
  if (length == 0) return 0;
  while (fallocate(fd, FALLOC_FL_KEEP_SIZE, at, off_t(length)) != 0) {
    if (errno == EOPNOTSUPP || errno == ENOSYS) return 0;
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Gives back reserved blocks past `from`: some file systems give them back
// when the file is cut to its size (ext4), others only when they are
// punched out (tmpfs).
void unreserve(int fd, off_t from, off_t end) {
  if (end <= from) return;
  (void)!ftruncate(fd, from);
  fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, from, end - from);
}

// The bytes a text written in place goes over, kept aside so that a text
// that cannot go in whole leaves the old one.
class OldBytes {
 public:
  // Keeps up to count bytes from at; ENOMEM when they cannot be kept.
  int keep(int fd, off_t at, size_t count) {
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
  // Puts back the bytes kept and the old size. Best effort: the failure
  // that called for it is what is reported.
  void put_back(int fd, off_t size) const {
    bool back = !bytes_ || pwrite_all(fd, bytes_.get(), size_, at_) == 0;
    if (back && ftruncate(fd, size) == 0) fsync(fd);
  }

 private:
  std::unique_ptr<char[]> bytes_;
  off_t at_ = 0;
  size_t size_ = 0;
};

// Takes back what a failed write appended, while it still ends the file:
// what another process appended meanwhile stays, before it or after it
// (the text then stays too, as far as it went out).
void take_back_appended(int fd, const Written &written) {
  struct stat now;
  if (fstat(fd, &now) != 0) return;
  off_t end = lseek(fd, 0, SEEK_CUR);
  if (written.bytes > 0 && written.writes == 1 && end == now.st_size &&
      ftruncate(fd, end - off_t(written.bytes)) == 0)
    fsync(fd);
}

}  // namespace

int write_all(int fd, const char *text, size_t length) {
  Written written;
  return write_counted(fd, text, length, &written);
}

int sync_error(int fd) {
  return fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
}

int finish(int fd, int error, bool flush) {
  if (error == 0 && flush) error = sync_error(fd);
  if (close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

int write_in_place(int fd, const struct stat &seen, const char *text, size_t length,
                   const InPlace &how) {
  SignalsHeld held;
  off_t at = 0;
  if (how.where == InPlace::kAppend) at = seen.st_size;
  if (how.where == InPlace::kOffset && (at = lseek(fd, 0, SEEK_CUR)) < 0) return errno;
  const bool whole = how.where == InPlace::kWhole;
  int error = reserve(fd, at, length);
  // Only a descriptor that can read can keep what it overwrites; the whole
  // file's rest goes when it is cut.
  OldBytes old;
  int access = fcntl(fd, F_GETFL) & O_ACCMODE;
  if (error == 0 && at < seen.st_size && access == O_RDWR) {
    size_t rest = size_t(seen.st_size - at);
    error = old.keep(fd, at, whole ? rest : std::min(length, rest));
  }
  if (error == 0 && how.ready) error = how.ready();
  Written written;
  if (error == 0) {
    error = whole ? pwrite_all(fd, text, length, 0) : write_counted(fd, text, length, &written);
    if (error == 0 && whole && ftruncate(fd, off_t(length)) != 0) error = errno;
    if (error == 0) error = sync_error(fd);
    if (error != 0 && how.where == InPlace::kAppend) {
      take_back_appended(fd, written);
    } else if (error != 0) {
      old.put_back(fd, seen.st_size);
      if (!whole) lseek(fd, at, SEEK_SET);
    }
    if (error != 0) fchmod(fd, seen.st_mode & 07777);
  }
  if (error != 0) {
    struct stat now;
    if (fstat(fd, &now) == 0) unreserve(fd, now.st_size, at + off_t(length));
  }
  held.wrote(error);
  return error;
}

namespace {

// What the lock functions answer for a file system that keeps no locks.
int lock_error(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS ? kNoLocks : error;
}

// Whether fd is what is at name in dir now.
bool at_name(int fd, int dir, const std::string &name) {
  struct stat held, there;
  return fstat(fd, &held) == 0 && fstatat(dir, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
         held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

// Opens what is at name in dir for reading and writing, only once it is
// known to be a regular file of the caller's with one link (and, with
// private_only, that no other account may open): EPERM for anything else,
// which is never opened.
int open_own(int dir, const std::string &name, bool private_only, int *fd) {
  int path = openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (path < 0) return errno;
  struct stat st;
  int error = 0;
  if (fstat(path, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1 ||
           (private_only && (st.st_mode & 077) != 0))
    error = EPERM;
  if (error == 0) {
    const std::string through = "/proc/self/fd/" + std::to_string(path);
    *fd = open(through.c_str(), O_RDWR | O_CLOEXEC);
    if (*fd < 0) error = errno == ENOENT ? EPERM : errno;  // no /proc: not opened blind
  }
  close(path);
  return error;
}

// The name a new file has before it takes its place: one no user would
// choose, the same for every write of that place.
std::string new_name(const std::string &name) {
  return "." + name.substr(0, 200) + ".~new~";
}

// Marks a new file as a write's own before it has a name (or, made at its
// name, at once): a file the user keeps at that name never carries it.
int mark_new(int fd) {
  const struct timespec times[2] = {{kNewFileMark, 0}, {0, UTIME_OMIT}};
  return futimens(fd, times) == 0 ? 0 : errno;
}

// Whether a file at the new name is one a write made: marked, or made at
// the name and killed before it was marked (empty, as made: nothing in it
// to lose).
bool made_by_a_write(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 &&
         ((st.st_atim.tv_sec == kNewFileMark && st.st_atim.tv_nsec == 0) ||
          (st.st_size == 0 && (st.st_mode & 07777) == 0600));
}

// Makes the name free for a new file of ours: what a killed write left
// there (a file a write made, of the caller's, that nobody holds) is
// removed; a write of the same place under way is waited for. 0 when the
// caller may try the name again; EPERM for anything else there (a file the
// user keeps at that name too), which stays.
int clear_new_name(int dir, const std::string &name) {
  int fd = -1;
  int error = open_own(dir, name, false, &fd);
  if (error == ENOENT) return 0;
  if (error == 0 && !made_by_a_write(fd)) error = EPERM;
  if (error != 0) {
    if (fd >= 0) close(fd);
    return error;
  }
  // Without locks a killed write cannot be told from a live one.
  error = lock_wait(fd, LOCK_EX);
  if (error == 0 && at_name(fd, dir, name)) unlinkat(dir, name.c_str(), 0);
  close(fd);
  return error == kNoLocks ? EEXIST : error;
}

// A new file in the directory dir, locked (so that no other write takes
// what it gives a name for left behind), named `taken` once it has a name.
class NewFile {
 public:
  // The new file for name in the folder `folder` names from dir ("": dir).
  NewFile(int dir, const std::string &folder, const std::string &name)
      : dir_(dir), folder_(folder.empty() ? "." : folder), name_(folder + new_name(name)) {}
  ~NewFile() {
    if (named_) unlinkat(dir_, name_.c_str(), 0);
    if (fd_ >= 0) close(fd_);
  }
  NewFile(const NewFile &) = delete;
  NewFile &operator=(const NewFile &) = delete;

  // A descriptor; without O_TMPFILE a file at the new name. 0 or an error.
  int make() {
    fd_ = openat(dir_, folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ >= 0 && proc_mounted()) {
      int error = lock_mine();
      return error != 0 ? error : mark_new(fd_);
    }
    if (fd_ >= 0) {
      close(fd_);  // no /proc to give it a name through
      fd_ = -1;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return errno;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
      fd_ = openat(dir_, name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd_ < 0 && errno != EEXIST) return errno;
      if (fd_ < 0) {
        if (int error = clear_new_name(dir_, name_)) return error;
        continue;
      }
      // Taken away by another write between its making and its lock: made
      // again.
      if (int error = lock_mine()) return error;
      if (at_name(fd_, dir_, name_)) {
        named_ = true;
        return mark_new(fd_);
      }
      close(fd_);
      fd_ = -1;
    }
    return EEXIST;
  }

  int fd() const { return fd_; }

  // Gives a file without a name its name: `target` itself when asked and
  // nothing is there (*in_place then says so), else the new name.
  int give_name(const std::string &target, bool try_target, bool *in_place) {
    *in_place = false;
    if (named_) return 0;
    const std::string path = proc_path();
    if (try_target) {
      if (linkat(AT_FDCWD, path.c_str(), dir_, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        *in_place = true;
        return 0;
      }
      if (errno != EEXIST) return errno;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (linkat(AT_FDCWD, path.c_str(), dir_, name_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        named_ = true;
        return 0;
      }
      if (errno != EEXIST) return errno;
      if (int error = clear_new_name(dir_, name_)) return error;
    }
    return EEXIST;
  }

  int rename_to(const std::string &target) {
    if (renameat(dir_, name_.c_str(), dir_, target.c_str()) != 0) return errno;
    named_ = false;
    return 0;
  }

  // Closes the file: the first error of the write, or the close's.
  int close_with(int error) {
    // Unnamed while still locked, so that it is never another write's.
    if (error != 0 && named_) unlinkat(dir_, name_.c_str(), 0);
    named_ = named_ && error == 0;
    int fd = fd_;
    fd_ = -1;
    return finish(fd, error, false);
  }

 private:
  std::string proc_path() const { return "/proc/self/fd/" + std::to_string(fd_); }
  // Whether a file without a name can be given one through /proc: looked
  // at once a process.
  bool proc_mounted() const {
    static const bool mounted = access(proc_path().c_str(), F_OK) == 0;
    return mounted;
  }
  int lock_mine() {
    int error = lock_wait(fd_, LOCK_EX);
    return error == kNoLocks ? 0 : error;
  }

  int dir_;
  std::string folder_;
  std::string name_;
  int fd_ = -1;
  bool named_ = false;
};

}  // namespace

namespace {

// replace() of name in the folder `folder` names from dir ("": dir itself).
int replace_in(int dir, const std::string &folder, const std::string &name, const char *text,
               size_t length, const Replacement &how, Step *failed) {
  Step ignored;
  Step &step = failed ? *failed : ignored;
  step = Step::kMake;
  if (int error = within_size_limit(length)) return error;
  SignalsHeld held;
  NewFile file(dir, folder, name);
  const std::string target = folder + name;
  if (int error = file.make()) return error;
  const int fd = file.fd();
  int error = 0;
  struct stat made;
  step = Step::kGroup;
  if (how.group != gid_t(-1) && fstat(fd, &made) == 0 && made.st_gid != how.group &&
      fchown(fd, uid_t(-1), how.group) != 0 && how.group_required)
    error = errno;
  if (error == 0) {
    step = Step::kWrite;
    error = pwrite_all(fd, text, length, 0);
    // After the group, as a change of group may clear the set-id bits.
    if (error == 0 && (how.mode & 07777) != 0600 && fchmod(fd, how.mode & 07777) != 0)
      error = errno;
    if (error == 0) error = sync_error(fd);
    if (error == 0 && how.ready) error = how.ready();
  }
  bool in_place = false;
  if (error == 0) {
    step = Step::kPlace;
    error = file.give_name(target, how.none_there, &in_place);
    // The new name taken by what is not ours: no new file can be placed.
    if (error == EPERM) step = Step::kMake;
    if (error == 0 && !in_place) error = file.rename_to(target);
    if (error == 0 && how.placed && fstat(fd, how.placed) != 0) error = errno;
  }
  if (error != 0 && in_place) unlinkat(dir, target.c_str(), 0);
  held.wrote(error);
  return file.close_with(error);
}

}  // namespace

int replace(int dir, const std::string &name, const char *text, size_t length,
            const Replacement &how, Step *failed) {
  return replace_in(dir, "", name, text, length, how, failed);
}

// The path's folder is named rather than held open: one call fewer a save.
int replace(const std::string &path, const char *text, size_t length, const Replacement &how,
            Step *failed) {
  const size_t slash = path.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  return replace_in(AT_FDCWD, path.substr(0, base), path.substr(base), text, length, how, failed);
}

int lock_wait(int fd, int kind) {
  while (flock(fd, kind) != 0)
    if (errno != EINTR) return lock_error(errno);
  return 0;
}

namespace {

struct RecordWait {
  int fd;
  struct flock lock;
  int error;
};

// Waits for a record lock on a thread of its own, which the caller can end
// at its bound: the wait is in the kernel's queue and can still be left.
void *wait_for_record(void *arg) {
  RecordWait *wait = static_cast<RecordWait *>(arg);
  int error = 0;
  while (fcntl(wait->fd, F_OFD_SETLKW, &wait->lock) != 0)
    if ((error = errno) != EINTR) break;
  wait->error = error == EINTR ? 0 : error;
  return nullptr;
}

}  // namespace

int record_lock(int fd, int kind, int wait_ms) {
  RecordWait wait = {fd, {}, 0};
  wait.lock.l_type = kind == LOCK_EX ? F_WRLCK : F_RDLCK;
  wait.lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &wait.lock) == 0) return 0;
  if (errno != EAGAIN && errno != EACCES) return lock_error(errno);
  if (wait_ms <= 0) return EWOULDBLOCK;
  // The waiting thread takes no signal: the process's own go where they go.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  pthread_t waiter;
  int error = pthread_create(&waiter, nullptr, wait_for_record, &wait);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (error != 0) return error;
  struct timespec bound;
  clock_gettime(CLOCK_REALTIME, &bound);
  bound.tv_sec += wait_ms / 1000;
  bound.tv_nsec += long(wait_ms % 1000) * 1000000L;
  if (bound.tv_nsec >= 1000000000L) {
    ++bound.tv_sec;
    bound.tv_nsec -= 1000000000L;
  }
  if (pthread_timedjoin_np(waiter, nullptr, &bound) == 0) return lock_error(wait.error);
  pthread_cancel(waiter);
  pthread_join(waiter, nullptr);
  // Taken at the bound's instant: given back.
  wait.lock.l_type = F_UNLCK;
  fcntl(fd, F_OFD_SETLK, &wait.lock);
  return ETIMEDOUT;
}

PrivateLock::~PrivateLock() {
  if (fd_ >= 0) close(fd_);
}

int PrivateLock::take(const std::string &path, int kind, bool make, bool *unusable) {
  *unusable = true;
  int fd = -1;
  int error = open_own(AT_FDCWD, path, true, &fd);
  if (error == ENOENT && make) {
    // O_EXCL opens nothing that was there.
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    error = fd >= 0 ? 0 : errno;
    if (error == EEXIST) error = open_own(AT_FDCWD, path, true, &fd);
  }
  if (error != 0) return error;
  *unusable = false;
  if ((error = lock_wait(fd, kind)) != 0) {
    close(fd);
    return error;
  }
  fd_ = fd;
  return 0;
}

}  // namespace userfile
