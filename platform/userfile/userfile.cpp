// Writing a user's file whole: the signals held, the limits met before a
// byte changes, in place with the old bytes put back, or a new file put in
// place by a rename; and the lock a user's processes take turns on.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "userfile.h"

namespace userfile {

namespace {

// The write's own signals: what they say, the write has answered already.
constexpr int kWriteSignals[] = {SIGXFSZ, SIGPIPE};

}  // namespace

SignalsHeld::SignalsHeld() {
  sigemptyset(&pending_before_);
  sigfillset(&held_);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) sigdelset(&held_, sig);
  sigprocmask(SIG_BLOCK, &held_, &before_);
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

int SignalsHeld::waiting(const std::function<int()> &wait, const sigset_t *ending) {
  sigset_t during = before_;
  if (ending != nullptr)
    for (int sig = 1; sig < NSIG; ++sig)
      if (sigismember(ending, sig) == 1) sigdelset(&during, sig);
  sigprocmask(SIG_SETMASK, &during, nullptr);
  int error = wait();
  sigprocmask(SIG_BLOCK, &held_, nullptr);
  return error;
}

namespace {

// EFBIG when a file of `size` bytes is larger than the process may make one
// (found before a byte is written).
int within_size_limit(size_t size) {
  struct rlimit limit;
  bool over = getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
              size > limit.rlim_cur;
  return over ? EFBIG : 0;
}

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

// Flushes fd; a descriptor that cannot be flushed (a pipe, a read-only file
// system) is no failure.
int sync_error(int fd) {
  return fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
}

}  // namespace

int write_all(int fd, const char *text, size_t length) {
  Written written;
  return write_counted(fd, text, length, &written);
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

// Takes kind (LOCK_SH or LOCK_EX) on fd, waiting in the kernel's queue as
// long as it takes; a signal that ends the process ends the wait.
int lock_wait(int fd, int kind) {
  while (flock(fd, kind) != 0)
    if (errno != EINTR) return lock_error(errno);
  return 0;
}

// Whether fd is what is at name in dir now.
bool at_name(int fd, int dir, const std::string &name) {
  struct stat held, there;
  return fstat(fd, &held) == 0 && fstatat(dir, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
         held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

std::string proc_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Opens the regular file that `path` (an O_PATH descriptor of name in dir,
// status st) stands for, with flags: through /proc where it is there, else
// by its name, never following a link nor waiting at a FIFO, and only when
// what opens is the file looked at (EPERM for anything swapped in).
int reopen(int path, const struct stat &st, int dir, const std::string &name, int flags, int *fd) {
  *fd = open(proc_path(path).c_str(), flags | O_CLOEXEC);
  if (*fd >= 0) return 0;
  if (errno != ENOENT) return errno;
  *fd = openat(dir, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (*fd < 0) return errno == ENOENT || errno == ELOOP ? EPERM : errno;
  struct stat now;
  if (fstat(*fd, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) return 0;
  close(*fd);
  *fd = -1;
  return EPERM;
}

// Opens what is at name in dir for reading and writing, only once it is
// known to be a regular file of owner's (or also's) with one link (and,
// with private_only, that no other account may open): EPERM for anything
// else, which is never opened.
int open_own(int dir, const std::string &name, bool private_only, uid_t owner, uid_t also,
             int *fd) {
  int path = openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (path < 0) return errno;
  struct stat st;
  int error = 0;
  if (fstat(path, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode) || (st.st_uid != owner && st.st_uid != also) ||
           st.st_nlink != 1 || (private_only && (st.st_mode & 077) != 0))
    error = EPERM;
  if (error == 0) error = reopen(path, st, dir, name, O_RDWR, fd);
  close(path);
  return error;
}

// The name a new file has before it takes its place: one no user would
// choose, the same for every write of that place.
std::string new_name(const std::string &name) {
  return "." + name.substr(0, 200) + ".~new~";
}

// A name of the new file's own, beside the one above when that is taken by
// what is not a write's.
std::string own_new_name(const std::string &name) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[6] = {};
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long mixed = unsigned(now.tv_nsec) ^ (unsigned long)getpid() << 20;
    for (unsigned char &r : random) r = (unsigned char)(mixed >>= 5);
  }
  std::string own = new_name(name);
  for (unsigned char r : random) own += kLetters[r % 62];
  return own;
}

// What a new file carries while it has a write's name, and sheds before it
// takes its place: no read or write changes it (the times would be).
constexpr mode_t kMark = S_ISVTX;

// Waits for another writer, the way the replacement's caller lets it end.
using Waiter = std::function<int(const std::function<int()> &)>;

// Makes the name free for a new file of ours: what a killed write left
// there (a regular file a write made and marked, of the caller's or of
// `also`, that nobody holds) is removed; a write of the same place under
// way is waited for. 0 when the caller may try the name again; EPERM for
// anything else there (a file the user keeps at that name too), which
// stays, or EEXIST where no lock tells a killed write from a live one.
int clear_new_name(int dir, const std::string &name, uid_t also, const Waiter &wait) {
  int fd = -1;
  int error = open_own(dir, name, false, geteuid(), also, &fd);
  if (error == ENOENT) return 0;
  struct stat st;
  if (error == 0 && (fstat(fd, &st) != 0 || (st.st_mode & kMark) == 0)) error = EPERM;
  if (error != 0) {
    if (fd >= 0) close(fd);
    return error;
  }
  error = wait([fd] { return lock_wait(fd, LOCK_EX); });
  if (error == 0 && at_name(fd, dir, name)) unlinkat(dir, name.c_str(), 0);
  close(fd);
  return error == kNoLocks ? EEXIST : error;
}

// The names of fd's extended attributes (an ACL among them): none where the
// file system keeps none.
int attribute_names(int fd, std::vector<std::string> *names) {
  std::vector<char> list;
  for (;;) {
    ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? 0 : errno;
    if (size == 0) return 0;
    list.resize(size_t(size));
    size = flistxattr(fd, list.data(), list.size());
    if (size < 0 && errno == ERANGE) continue;
    if (size < 0) return errno;
    for (size_t at = 0; at < size_t(size); at += strlen(&list[at]) + 1) names->push_back(&list[at]);
    return 0;
  }
}

// Gives the new file `to` what the old one (`from`, status old) carries
// beside its bytes and mode: owner, group, ACL and extended attributes,
// and nothing it lacks. 0, or why one of them cannot be given.
int carry_access(int to, int from, const struct stat &old) {
  struct stat made;
  if (fstat(to, &made) != 0) return errno;
  if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      fchown(to, made.st_uid != old.st_uid ? old.st_uid : uid_t(-1),
             made.st_gid != old.st_gid ? old.st_gid : gid_t(-1)) != 0)
    return errno;
  std::vector<std::string> had, has;
  if (int error = attribute_names(from, &had)) return error;
  if (int error = attribute_names(to, &has)) return error;
  for (const std::string &name : has)
    if (std::find(had.begin(), had.end(), name) == had.end() && fremovexattr(to, name.c_str()) != 0)
      return errno;
  std::vector<char> value;
  for (const std::string &name : had) {
    ssize_t size;
    for (;;) {
      size = fgetxattr(from, name.c_str(), nullptr, 0);
      if (size < 0) return errno;
      value.resize(size_t(size) + 1);
      size = fgetxattr(from, name.c_str(), value.data(), value.size());
      if (size >= 0 || errno != ERANGE) break;
    }
    if (size < 0) return errno;
    if (fsetxattr(to, name.c_str(), value.data(), size_t(size), 0) != 0) return errno;
  }
  return 0;
}

// The old file at name in dir, opened to be read from (a regular file, by
// the rules of reopen): -1 when nothing (or anything else) is there.
int open_old(int dir, const std::string &name, struct stat *st) {
  int path = openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (path < 0) return -1;
  int fd = -1;
  if (fstat(path, st) == 0 && S_ISREG(st->st_mode) &&
      reopen(path, *st, dir, name, O_RDONLY, &fd) != 0 &&
      reopen(path, *st, dir, name, O_WRONLY, &fd) != 0)
    fd = -1;
  close(path);
  return fd;
}

// A new file in the directory dir, locked (so that no other write takes
// what it gives a name for left behind), named `name_` once it has a name.
class NewFile {
 public:
  // The new file for name in the folder `folder` names from dir ("": dir).
  NewFile(int dir, const std::string &folder, const std::string &name, uid_t also, Waiter wait)
      : dir_(dir), folder_(folder), name_(folder + new_name(name)), base_(name), also_(also),
        wait_(std::move(wait)) {}
  ~NewFile() {
    if (named_) unlinkat(dir_, name_.c_str(), 0);
    if (fd_ >= 0) close(fd_);
  }
  NewFile(const NewFile &) = delete;
  NewFile &operator=(const NewFile &) = delete;

  // A descriptor: without a name where /proc can give it one later, else
  // at a write's name, marked. 0 or an error.
  int make() {
    fd_ = openat(dir_, folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                 0600);
    if (fd_ >= 0 && access(proc_path(fd_).c_str(), F_OK) == 0) return lock_mine();
    if (fd_ >= 0) {
      close(fd_);  // no /proc to give it a name through
      fd_ = -1;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return errno;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
      fd_ = openat(dir_, name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   0600 | kMark);
      if (fd_ < 0 && errno != EEXIST) return errno;
      if (fd_ < 0) {
        if (int error = make_room()) return error;
        continue;
      }
      // Taken away by another write between its making and its lock: made
      // again.
      if (int error = lock_mine()) return error;
      if (at_name(fd_, dir_, name_)) {
        named_ = true;
        return 0;
      }
      close(fd_);
      fd_ = -1;
    }
    return EEXIST;
  }

  int fd() const { return fd_; }

  // The mode the file takes its place with; while it has a write's name it
  // carries the mark too.
  int set_mode(mode_t mode) {
    mode_ = mode;
    if (!named_ && mode == 0600) return 0;
    return fchmod(fd_, named_ ? mode | kMark : mode) == 0 ? 0 : errno;
  }

  // Gives a file without a name its name: `target` itself when asked and
  // nothing is there (*in_place then says so), else a write's name.
  int give_name(const std::string &target, bool try_target, bool *in_place) {
    *in_place = false;
    if (named_) return 0;
    const std::string path = proc_path(fd_);
    if (try_target) {
      if (linkat(AT_FDCWD, path.c_str(), dir_, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        *in_place = true;
        return 0;
      }
      if (errno != EEXIST) return errno;
    }
    if (fchmod(fd_, mode_ | kMark) != 0) return errno;
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (linkat(AT_FDCWD, path.c_str(), dir_, name_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        named_ = true;
        return 0;
      }
      if (errno != EEXIST) return errno;
      if (int error = make_room()) return error;
    }
    return EEXIST;
  }

  // Takes the target's name, then sheds the mark: killed at the rename, it
  // leaves a file the next write knows for a killed one's (killed in the
  // instant after, a placed file with the sticky bit, which the next write
  // drops).
  int rename_to(const std::string &target) {
    if (renameat(dir_, name_.c_str(), dir_, target.c_str()) != 0) return errno;
    named_ = false;
    return fchmod(fd_, mode_) == 0 ? 0 : errno;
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
  int lock_mine() {
    int error = lock_wait(fd_, LOCK_EX);
    return error == kNoLocks ? 0 : error;
  }
  // The write's name is taken: what a killed write left is removed, and
  // anything else stays, the file taking a name of its own.
  int make_room() {
    int error = clear_new_name(dir_, name_, also_, wait_);
    if (error == EPERM || error == EEXIST) name_ = folder_ + own_new_name(base_);
    return error == EPERM || error == EEXIST ? 0 : error;
  }

  int dir_;
  std::string folder_;
  std::string name_;
  std::string base_;
  uid_t also_;
  Waiter wait_;
  mode_t mode_ = 0600;
  int fd_ = -1;
  bool named_ = false;
};

// Whether a file of owner in the folder `folder` names from dir ("": dir)
// is neither the caller's nor the folder owner's, in a folder anybody may
// add names to: as the kernel's protected-regular rule has it.
bool planted(int dir, const std::string &folder, uid_t owner) {
  struct stat st;
  if (owner == geteuid()) return false;
  if (fstatat(dir, folder.empty() ? "." : folder.c_str(), &st, 0) != 0) return true;
  return (st.st_mode & S_IWOTH) != 0 && owner != st.st_uid;
}

// replace() of name in the folder `folder` names from dir ("": dir itself).
int replace_in(int dir, const std::string &folder, const std::string &name, const char *text,
               size_t length, const Replacement &how, Step *failed) {
  Step ignored;
  Step &step = failed ? *failed : ignored;
  step = Step::kMake;
  if (int error = within_size_limit(length)) return error;
  SignalsHeld held;
  const std::string target = folder + name;
  // The old file, whose access the new one takes.
  struct stat old = {};
  int like = -1;
  bool opened = false;
  if (how.keep_access) {
    if (how.like >= 0 && fstat(how.like, &old) == 0) {
      like = how.like;
    } else if (how.like < 0) {
      like = open_old(dir, target, &old);
      opened = like >= 0;
    }
  }
  // Where anybody may add names (/tmp), another account's file there may
  // be a plant: its owner is never handed the caller's new file.
  if (like >= 0 && planted(dir, folder, old.st_uid)) {
    if (opened) close(like);
    step = Step::kAccess;
    return EPERM;
  }
  const uid_t also = like >= 0 ? old.st_uid : uid_t(-1);
  NewFile file(dir, folder, name, also, [&held, &how](const std::function<int()> &wait) {
    return held.waiting(wait, how.ending);
  });
  int error = file.make();
  const int fd = file.fd();
  if (error == 0) {
    step = Step::kWrite;
    error = pwrite_all(fd, text, length, 0);
  }
  mode_t mode = how.mode;
  // The sticky bit means nothing on a file: one there is a mark a write
  // killed after its rename left.
  if (like >= 0) mode = old.st_mode & 07777 & ~kMark;
  if (how.private_mode) mode = 0600;
  // After the text, so that the file is the caller's alone until it is
  // whole; the mode after the owner, as a change of owner or group may
  // clear the set-id bits, and after the ACL, which sets the group's bits.
  if (error == 0 && like >= 0 && (error = carry_access(fd, like, old)) != 0) step = Step::kAccess;
  if (opened) close(like);
  if (error == 0) error = file.set_mode(mode);
  if (error == 0) error = sync_error(fd);
  if (error == 0 && how.ready) error = how.ready();
  bool in_place = false;
  if (error == 0) {
    step = Step::kPlace;
    error = file.give_name(target, how.none_there, &in_place);
    if (error == 0 && !in_place) error = file.rename_to(target);
    if (error == 0 && how.placed && fstat(fd, how.placed) != 0) error = errno;
  }
  if (error != 0 && in_place) unlinkat(dir, target.c_str(), 0);
  held.wrote(error);
  return fd >= 0 ? file.close_with(error) : error;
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
  if (wait_ms == 0) return EWOULDBLOCK;
  if (wait_ms < 0) {
    wait_for_record(&wait);
    return lock_error(wait.error);
  }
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


bool record_locked_for_writing(int fd) {
  struct flock probe = {};
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_WRLCK;
}

PrivateLock::~PrivateLock() {
  if (fd_ >= 0) close(fd_);
}

namespace {

// Makes owner's lock file at path: the caller's own, or (root, in another
// account's home) owner's from its first instant where the file system
// can make a file without a name, so that owner's own saves never find it
// of another account's.
int make_lock(const std::string &path, uid_t owner, int *fd) {
  const int flags = O_RDWR | O_CLOEXEC;
  if (owner != geteuid()) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat home;
    *fd = open(folder.c_str(), O_TMPFILE | flags, 0600);
    if (*fd >= 0 && (stat(folder.c_str(), &home) != 0 || fchown(*fd, owner, home.st_gid) != 0 ||
                     linkat(*fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) != 0)) {
      int error = errno;
      close(*fd);
      *fd = -1;
      if (error == EEXIST) return error;
    }
    if (*fd >= 0) return 0;
  }
  // O_EXCL opens nothing that was there.
  *fd = open(path.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (*fd < 0) return errno;
  if (owner != geteuid() && fchown(*fd, owner, gid_t(-1)) != 0) {
    int error = errno;
    unlink(path.c_str());
    close(*fd);
    *fd = -1;
    return error;
  }
  return 0;
}

}  // namespace

int PrivateLock::take(const std::string &path, int kind, bool make, uid_t owner, bool *unusable) {
  *unusable = true;
  int fd = -1;
  int error = open_own(AT_FDCWD, path, true, owner, owner, &fd);
  if (error == ENOENT && make) {
    error = make_lock(path, owner, &fd);
    if (error == EEXIST) error = open_own(AT_FDCWD, path, true, owner, owner, &fd);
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
