// querant: the output file. The place is checked before the question, as far
// as it can be known, and again when the answer is written. The path is
// walked a name at a time, and a link anywhere on it is followed only where
// a planted one cannot redirect the answer; in a directory anybody may
// change, and anywhere below another account's directory there, nothing
// that account may have put in place is used (a group's directory is used
// as the group shares it); a FIFO without a reader is an error rather than
// a lost answer; a standard stream is written through the descriptor the
// caller handed over; a file of the caller's own is replaced whole or not
// at all, and any other file keeps its owner, mode and links, and its old
// answer when the new one cannot be written whole.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "querant.h"

namespace {

constexpr long kProcSuperMagic = 0x9fa0;
constexpr int kMaxLinks = 40;  // links followed in one path, as the kernel allows

// A descriptor closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd &&other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd &operator=(Fd &&other) noexcept {
    if (this != &other) {
      reset(other.fd_);
      other.fd_ = -1;
    }
    return *this;
  }
  Fd(const Fd &) = delete;
  Fd &operator=(const Fd &) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// A directory anybody may add names to: a sticky one such as /tmp, or one
// without the sticky bit, where anybody may even rename the names of others.
// A directory only a group may write (a team's) is used as the group shares
// it: its members' links, files and FIFOs as any others.
bool open_to_all(const struct stat &dir) { return (dir.st_mode & S_IWOTH) != 0; }

// An account other than the caller and root.
bool foreign(uid_t owner) { return owner != geteuid() && owner != 0; }

// What the walk knows of a directory it holds: its facts, and whether it is
// another account's ground: that account's directory in one anybody may
// write, or anything below such a directory, where that account may have
// put anything.
struct DirState {
  struct stat st = {};
  bool ground = false;
};

// The state of a directory reached from one in the given state.
DirState below(const DirState &parent, const struct stat &st) {
  return {st, parent.ground || (open_to_all(parent.st) && foreign(st.st_uid))};
}

// Whether an entry of this owner in the directory may be used: a link
// followed, a file or FIFO written. In another account's ground only the
// caller's and root's; in a directory anybody may write the caller's and the
// directory owner's, as the kernel's protected-symlinks, -regular and
// -fifos rule has it whatever the machine's setting.
bool may_use(const DirState &dir, uid_t owner) {
  if (dir.ground) return !foreign(owner);
  return !open_to_all(dir.st) || owner == geteuid() || owner == dir.st.st_uid;
}

// In such a directory a file with a second link may be another account's
// link to a file of the caller's, or of root's, elsewhere.
bool may_write_through_links(const DirState &dir, const struct stat &st) {
  return !S_ISREG(st.st_mode) || st.st_nlink <= 1 || !(dir.ground || open_to_all(dir.st));
}

// A /proc link whose target names no file ("pipe:[N]", "socket:[N]"): only
// the kernel can open what it stands for.
bool kernel_only_target(int dir, const std::string &target) {
  if (target[0] == '/' || target.find(':') == std::string::npos) return false;
  struct statfs fs;
  return fstatfs(dir, &fs) == 0 && long(fs.f_type) == kProcSuperMagic;
}

// This process's own descriptor table (/proc/self/fd, /dev/fd, and the
// thread's): its entries stand for descriptors the caller handed over, and
// reopening one would truncate a file the shell opened with ">>".
bool own_descriptor_table(int dir) {
  struct stat st;
  if (fstat(dir, &st) != 0) return false;
  for (const char *own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
    struct stat table;
    if (stat(own, &table) == 0 && table.st_dev == st.st_dev && table.st_ino == st.st_ino)
      return true;
  }
  return false;
}

// The descriptor a decimal name stands for, or -1.
int descriptor_number(const std::string &name) {
  if (name.empty() || name.size() > 9) return -1;
  int n = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// A file that is itself mounted (bind-mounted) cannot be renamed over.
bool mount_point(int dir, const std::string &name) {
  struct statx stx;
  return statx(dir, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &stx) == 0 &&
         (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
         (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// How the answer reaches the place.
enum class Way {
  kDescriptor,  // a descriptor this process holds: written through it
  kKernelLink,  // a /proc link to another process's pipe or socket: opened by the kernel
  kNew,         // nothing there yet: a new file renamed into place
  kReplace,     // the caller's own regular file with one link: a new file renamed over it
  kInPlace,     // anything else that exists: written where it is
};

// Where the answer goes: an entry of a directory held open, every link on
// the way to it already followed or refused, so that nothing renamed or
// planted meanwhile can turn the path elsewhere.
struct Place {
  Way way = Way::kNew;
  Fd dir;               // the directory the entry is in
  std::string name;     // the entry (the link itself for kKernelLink)
  int fd = -1;          // kDescriptor
  struct stat st = {};  // what was there (kDescriptor, kReplace, kInPlace)
};

// Which step failed, for the line that says so: a position of the message
// table, and the component refused as another account's.
struct Failure {
  int position = PROMPT_MSG_OPEN_OUTFILE;
  std::string component;
};

int failed_at(Failure *failure, int position, int error) {
  failure->position = position;
  return error;
}

// EACCES for an entry another account may have put in place, or (with
// PROMPT_MSG_LINKED_OUTFILE) a file with a second link there.
int refused(Failure *failure, const std::string &component,
            int position = PROMPT_MSG_FOREIGN_OUTFILE) {
  failure->component = component;
  return failed_at(failure, position, EACCES);
}

// A password reaches only its reader: a pipe or FIFO, a terminal, or a
// regular file of the caller's own (then of mode 0600).
bool private_place(const struct stat &st, int fd) {
  if (S_ISFIFO(st.st_mode)) return true;
  if (S_ISREG(st.st_mode)) return st.st_uid == geteuid();
  return S_ISCHR(st.st_mode) && fd >= 0 && isatty(fd);
}

int descriptor_place(int fd, bool private_answer, Place *place) {
  int status = fcntl(fd, F_GETFL);
  if (status < 0) return errno;
  if ((status & O_ACCMODE) == O_RDONLY || (status & O_PATH)) return EBADF;
  if (fstat(fd, &place->st) != 0) return errno;
  if (private_answer && !private_place(place->st, fd)) return EPERM;
  place->way = Way::kDescriptor;
  place->fd = fd;
  return 0;
}

int existing_place(Fd dir, const DirState &state, std::string name, const std::string &component,
                   const struct stat &st, bool private_answer, Place *place, Failure *failure) {
  if ((S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)) && !may_use(state, st.st_uid))
    return refused(failure, component);
  if (!may_write_through_links(state, st))
    return refused(failure, component, PROMPT_MSG_LINKED_OUTFILE);
  // Whether a device is a terminal shows only once it is open.
  if (private_answer && !S_ISCHR(st.st_mode) && !private_place(st, -1)) return EPERM;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (S_ISSOCK(st.st_mode)) return ENXIO;  // as opening it would say
  bool own_single = S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
  place->way = own_single && !mount_point(dir.get(), name) ? Way::kReplace : Way::kInPlace;
  place->dir = std::move(dir);
  place->name = std::move(name);
  place->st = st;
  return 0;
}

// Adds a path's components to the walk, the first at the back; a trailing
// slash asks for a directory (".").
void push_components(const std::string &path, std::vector<std::string> *pending) {
  std::vector<std::string> parts;
  for (size_t at = 0; at < path.size();) {
    size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) parts.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  if (path.back() == '/') parts.push_back(".");
  pending->insert(pending->end(), parts.rbegin(), parts.rend());
}

// The state of a directory held open, read from the chain of directories
// above it, as ".." leads: for the working directory a relative path starts
// from, and wherever ".." leads. A directory the caller may not search ends
// the chain; what holds it cannot be seen, so when it is another account's
// it counts as that account's ground.
int state_from_chain(int dir, DirState *state) {
  std::vector<struct stat> chain;  // from dir up to the root
  Fd here(fcntl(dir, F_DUPFD_CLOEXEC, 0));
  if (!here.ok()) return errno;
  bool hidden = false;  // the chain ends below a directory it cannot see
  for (;;) {
    struct stat st;
    if (fstat(here.get(), &st) != 0) return errno;
    chain.push_back(st);
    Fd up(openat(here.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat above;
    if (!up.ok() || fstat(up.get(), &above) != 0) {
      if (errno != EACCES) return errno;
      hidden = true;
      break;
    }
    if (above.st_dev == st.st_dev && above.st_ino == st.st_ino) break;
    here = std::move(up);
  }
  DirState walked = {chain.back(), hidden && foreign(chain.back().st_uid)};
  for (size_t i = chain.size() - 1; i-- > 0;) walked = below(walked, chain[i]);
  *state = walked;
  return 0;
}

int open_start(bool absolute, Fd *dir, DirState *state) {
  dir->reset(open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  return dir->ok() ? state_from_chain(dir->get(), state) : errno;
}

// A component's path as the walk reached it, for the line that names it.
std::string joined(const std::string &where, const std::string &name) {
  if (where.empty()) return name;
  return where.back() == '/' ? where + name : where + "/" + name;
}

int link_target(int link, std::string *target) {
  char text[PATH_MAX];
  ssize_t n = readlinkat(link, "", text, sizeof text);
  if (n < 0) return errno;
  if (size_t(n) == sizeof text) return ENAMETOOLONG;
  target->assign(text, size_t(n));
  return 0;
}

// Walks the path one component at a time, each opened without following it
// from the directory held open before it, and follows every link met on
// the way (the last component's too) only where the rules above allow; 0
// with the place the answer goes, or an errno value for a place the rules
// refuse.
int find_place(const char *path, bool private_answer, Place *place, Failure *failure) {
  if (!*path) return ENOENT;  // as opening "" says
  std::vector<std::string> pending;
  push_components(path, &pending);
  Fd dir;
  DirState state;
  std::string where = path[0] == '/' ? "/" : "";
  int error = open_start(path[0] == '/', &dir, &state);
  int links = 0;
  while (error == 0 && !pending.empty()) {
    std::string name = std::move(pending.back());
    pending.pop_back();
    bool last = pending.empty();
    std::string component = joined(where, name);
    int fd = last ? descriptor_number(name) : -1;
    if (fd >= 0 && own_descriptor_table(dir.get()))
      return descriptor_place(fd, private_answer, place);
    Fd entry(openat(dir.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!entry.ok() || fstat(entry.get(), &st) != 0) {
      if (errno != ENOENT || !last) return errno;
      place->way = Way::kNew;
      place->dir = std::move(dir);
      place->name = std::move(name);
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (last)
        return existing_place(std::move(dir), state, std::move(name), component, st,
                              private_answer, place, failure);
      if (!S_ISDIR(st.st_mode)) return ENOTDIR;
      if (name == "..") {
        if ((error = state_from_chain(entry.get(), &state)) != 0) return error;
      } else if (name != ".") {
        state = below(state, st);
      }
      dir = std::move(entry);
      where = component;
      continue;
    }
    if (!may_use(state, st.st_uid)) return refused(failure, component);
    if (++links > kMaxLinks) return ELOOP;
    std::string target;
    if ((error = link_target(entry.get(), &target)) != 0) return error;
    if (last && kernel_only_target(dir.get(), target)) {
      if (private_answer) {
        struct stat object;
        if (fstatat(dir.get(), name.c_str(), &object, 0) != 0) return errno;
        if (!private_place(object, -1)) return EPERM;
      }
      place->way = Way::kKernelLink;
      place->dir = std::move(dir);
      place->name = std::move(name);
      return 0;
    }
    // A relative target goes on from the link's directory, an absolute one from the root.
    if (target[0] == '/') {
      error = open_start(true, &dir, &state);
      where = "/";
    }
    push_components(target, &pending);
  }
  return error != 0 ? error : ENOENT;
}

// Every signal that could end the process waits while a file is written,
// synced and renamed, so that none leaves a temporary file or half an
// answer: SIGINT, SIGTERM, SIGHUP and SIGQUIT (querant holds them from the
// accepted answer on anyway: this keeps the rule where the write is), and
// SIGALRM, SIGUSR1, SIGXCPU and the like as well. One that came meanwhile
// is delivered when the scope ends. A fault the write itself raises
// (SIGSEGV, SIGBUS) cannot wait, and is not held.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigfillset(&held);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
      sigdelset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld &) = delete;
  SignalsHeld &operator=(const SignalsHeld &) = delete;

 private:
  sigset_t before_;
};

// A reader that went away is a failed write (EPIPE) reported as such, not
// a signal that ends the run without a word.
class BrokenPipeReported {
 public:
  BrokenPipeReported() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    have_ = sigaction(SIGPIPE, &ignore, &before_) == 0;
  }
  ~BrokenPipeReported() {
    if (have_) sigaction(SIGPIPE, &before_, nullptr);
  }
  BrokenPipeReported(const BrokenPipeReported &) = delete;
  BrokenPipeReported &operator=(const BrokenPipeReported &) = delete;

 private:
  struct sigaction before_;
  bool have_ = false;
};

int write_all(int fd, const char *text, size_t length) {
  for (size_t done = 0; done < length;) {
    ssize_t n = write(fd, text + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // A descriptor handed over without blocking: its flags are shared
      // with the caller, so wait here instead of changing them.
      struct pollfd ready = {fd, POLLOUT, 0};
      if (poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
      continue;
    }
    if (n <= 0) return n < 0 ? errno : EIO;
    done += size_t(n);
  }
  return 0;
}

int sync_error(int fd) {
  return fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
}

// Finishes a descriptor: the first error of the write, the flush or the close.
int finish(int fd, int error, bool flush) {
  if (error == 0 && flush) error = sync_error(fd);
  if (close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

constexpr int kChanged = -1;         // the entry changed between check and open
constexpr int kNotReplaceable = -2;  // the file must be written in place instead

// Opens the place's entry for writing, never creating it; for reading too
// when asked and allowed (*readable says whether it is). A FIFO opens
// without waiting, so that one nobody reads fails with ENXIO; the
// descriptor then blocks while the reader drains it. `expected` is the
// object the checks saw (another one there is kChanged); `seen` gets what
// was opened.
int open_existing(const Place &place, bool through_kernel_link, const struct stat *expected,
                  int *fd_out, struct stat *seen, bool *readable = nullptr) {
  int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (through_kernel_link ? 0 : O_NOFOLLOW);
  int fd = -1;
  if (readable) {
    fd = openat(place.dir.get(), place.name.c_str(), O_RDWR | flags);
    *readable = fd >= 0;
  }
  if (fd < 0) fd = openat(place.dir.get(), place.name.c_str(), O_WRONLY | flags);
  if (fd < 0) return errno == ENOENT && expected ? kChanged : errno;
  if (fstat(fd, seen) != 0) return finish(fd, errno, false);
  if (expected && (seen->st_dev != expected->st_dev || seen->st_ino != expected->st_ino)) {
    close(fd);
    return kChanged;
  }
  int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) return finish(fd, errno, false);
  *fd_out = fd;
  return 0;
}

// EFBIG when the answer is larger than the process may make a file: found
// before a byte is written, rather than by a SIGXFSZ halfway.
int within_size_limit(size_t length) {
  struct rlimit limit;
  bool over = getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
              length > limit.rlim_cur;
  return over ? EFBIG : 0;
}

// Reserves the blocks the answer will fill from `at` in a file written in
// place, so that a full disk (or quota) is found before a byte of the old
// answer changes. The size stays as it is until the answer is in. A file
// system that cannot reserve is written without: posix_fallocate would
// instead write into the file to reserve, which is what must not happen yet.
int reserve(int fd, off_t at, size_t length) {
  if (int error = within_size_limit(size_t(at) + length)) return error;
  if (length == 0) return 0;
  while (fallocate(fd, FALLOC_FL_KEEP_SIZE, at, off_t(length)) != 0) {
    if (errno == EOPNOTSUPP || errno == ENOSYS) return 0;
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Gives back what reserve() took past the file's old end when the answer
// did not go in, reserved whole or in part: a full disk is left no fuller.
// Some file systems give such blocks back when the file is cut to its size
// (ext4), others only when they are punched out (tmpfs).
void unreserve(int fd, off_t old_size, off_t at, size_t length) {
  off_t end = at + off_t(length);
  if (end <= old_size) return;
  (void)!ftruncate(fd, old_size);
  fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, old_size, end - old_size);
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

// The bytes a file written in place held where the answer goes, kept
// aside so that an answer that cannot go in whole (a write, cut or flush
// failing after the room was reserved) leaves the old one instead of a mix.
class OldBytes {
 public:
  // Keeps up to `count` bytes from `at`; ENOMEM when they cannot be kept:
  // then nothing is written.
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
  // Puts back the bytes kept (those of a file that could not be read stay
  // overwritten), the old size and the old mode. Best effort: the failure
  // that called for it is what is reported.
  void put_back(int fd, off_t size, mode_t mode) const {
    bool back = !bytes_ || pwrite_all(fd, bytes_.get(), size_, at_) == 0;
    if (back && ftruncate(fd, size) == 0) fsync(fd);
    fchmod(fd, mode & 07777);
  }

 private:
  std::unique_ptr<char[]> bytes_;
  off_t at_ = 0;
  size_t size_ = 0;
};

// A regular file written where it is: owner, group, mode and links stay.
// Its room is reserved first and its old bytes kept aside, then the answer
// is written from the start, the file cut to the answer's length and
// flushed; a password makes the file the caller's alone once the room is
// there. A failure after that puts the old bytes (and mode) back. A file
// the caller may write but not read cannot have them kept.
int write_file_in_place(const Place &place, bool private_answer, const char *text, size_t length,
                        Failure *failure) {
  SignalsHeld held;
  int fd;
  struct stat seen;
  bool readable = false;
  int error = open_existing(place, false, &place.st, &fd, &seen, &readable);
  if (error != 0) return error;
  failure->position = PROMPT_MSG_WRITE_OUTFILE;
  error = reserve(fd, 0, length);
  OldBytes old;
  if (error == 0 && readable) error = old.keep(fd, 0, size_t(seen.st_size));
  if (error == 0 && private_answer && fchmod(fd, 0600) != 0) error = errno;
  if (error == 0) {
    error = write_all(fd, text, length);
    if (error == 0 && ftruncate(fd, off_t(length)) != 0) error = errno;
    if (error == 0) error = sync_error(fd);
    if (error != 0) old.put_back(fd, seen.st_size, seen.st_mode);
  }
  if (error != 0) unreserve(fd, seen.st_size, 0, length);
  return finish(fd, error, false);
}

// A FIFO, a terminal or another device takes the answer as a stream. No
// signal waits while it is written: nothing is left behind by one, and a
// reader that stops reading must not make the run impossible to interrupt.
// They are let go only once the stream is open (which does not wait), so
// that one that comes while nothing has gone out, or the place turns out
// to be something else, still follows the rule of the answer not written.
int write_stream(const Place &place, bool through_kernel_link, const struct stat *expected,
                 bool private_answer, const char *text, size_t length, Failure *failure) {
  BrokenPipeReported broken_pipe;
  int fd;
  struct stat seen;
  int error = open_existing(place, through_kernel_link, expected, &fd, &seen);
  if (error != 0) return error;
  if (private_answer && !private_place(seen, fd)) return finish(fd, EPERM, false);
  failure->position = PROMPT_MSG_WRITE_OUTFILE;
  prompt_signals_release();
  return finish(fd, write_all(fd, text, length), false);
}

// Through a descriptor the caller handed over, at its own offset: what the
// stream held before and gets after stays. It is not closed; the caller
// owns it. A regular file is written as one written in place is, from the
// descriptor's offset (its end when it appends): room reserved first, the
// bytes to be overwritten kept aside where the descriptor can read, and
// should a step fail they, the old size and the mode are put back and the
// offset is where it was.
int write_descriptor(const Place &place, bool private_answer, const char *text, size_t length,
                     Failure *failure) {
  failure->position = PROMPT_MSG_WRITE_OUTFILE;
  if (!S_ISREG(place.st.st_mode)) {
    prompt_signals_release();
    BrokenPipeReported broken_pipe;
    return write_all(place.fd, text, length);
  }
  SignalsHeld held;
  int fd = place.fd;
  struct stat seen;
  int status = fcntl(fd, F_GETFL);
  if (status < 0 || fstat(fd, &seen) != 0) return errno;
  bool append = status & O_APPEND;
  off_t at = append ? seen.st_size : lseek(fd, 0, SEEK_CUR);
  if (at < 0) return errno;
  int error = reserve(fd, at, length);
  OldBytes old;
  if (error == 0 && at < seen.st_size && (status & O_ACCMODE) == O_RDWR)
    error = old.keep(fd, at, std::min(length, size_t(seen.st_size - at)));
  if (error == 0 && private_answer && fchmod(fd, 0600) != 0) error = errno;
  if (error == 0) {
    error = write_all(fd, text, length);
    if (error == 0) error = sync_error(fd);
    if (error != 0) {
      old.put_back(fd, seen.st_size, seen.st_mode);
      if (!append) lseek(fd, at, SEEK_SET);
    }
  }
  if (error != 0) unreserve(fd, seen.st_size, at, length);
  return error;
}

mode_t default_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Makes a new file of the caller's alone, of mode 0600, under a random name
// in the directory: a descriptor, or -1 with errno set.
int make_temporary(int dir, std::string *name) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[8];
    if (getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) return -1;
    *name = ".querant.";
    for (unsigned char r : random) name->push_back(kLetters[r % (sizeof kLetters - 1)]);
    int fd = openat(dir, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes the answer to a new file beside the target and renames it into
// place: a reader, or a failure halfway, sees the old file or the whole new
// one. The new file's name cannot be guessed, so none can be planted for it;
// it is the caller's alone until it holds the whole answer. kNotReplaceable
// when the old file's group cannot be kept or its directory takes no new
// file or rename.
int replace(const Place &place, bool private_answer, const char *text, size_t length,
            Failure *failure) {
  bool existing = place.way == Way::kReplace;
  mode_t mode = private_answer ? mode_t(0600)
                : existing     ? mode_t(place.st.st_mode & 07777)
                               : default_mode();
  if (int error = within_size_limit(length)) return failed_at(failure, PROMPT_MSG_WRITE_OUTFILE, error);
  std::string temporary;
  SignalsHeld held;
  int fd = make_temporary(place.dir.get(), &temporary);
  if (fd < 0) return existing && (errno == EACCES || errno == EPERM) ? kNotReplaceable : errno;
  failure->position = PROMPT_MSG_WRITE_OUTFILE;
  int error = 0;
  struct stat made;
  if (fstat(fd, &made) != 0) {
    error = errno;
  } else if (existing && made.st_gid != place.st.st_gid &&
             fchown(fd, uid_t(-1), place.st.st_gid) != 0) {
    error = kNotReplaceable;
  }
  if (error == 0) error = write_all(fd, text, length);
  if (error == 0 && mode != 0600 && fchmod(fd, mode) != 0) error = errno;
  error = finish(fd, error, true);
  int dir = place.dir.get();
  if (error == 0 && renameat(dir, temporary.c_str(), dir, place.name.c_str()) != 0) {
    error = failed_at(failure, PROMPT_MSG_RENAME_OUTFILE, errno);
    if (existing && (error == EACCES || error == EPERM || error == EBUSY || error == EXDEV))
      error = kNotReplaceable;
  }
  if (error != 0) unlinkat(dir, temporary.c_str(), 0);
  return error;
}

// 0 when the caller may write the entry itself (links not followed), else
// the errno value an open would give.
int may_write(const Place &place) {
  int flags = AT_EACCESS | AT_SYMLINK_NOFOLLOW;
  return faccessat(place.dir.get(), place.name.c_str(), W_OK, flags) == 0 ? 0 : errno;
}

void tell(const Failure &failure, prompt_answer_failure *why) {
  if (!why) return;
  why->position = failure.position;
  std::snprintf(why->component, sizeof why->component, "%s", failure.component.c_str());
}

int check_place(const char *path, bool private_answer, Failure *failure) {
  Place place;
  int error = find_place(path, private_answer, &place, failure);
  if (error != 0) return error;
  switch (place.way) {
    case Way::kNew:
      return faccessat(place.dir.get(), ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
    case Way::kReplace:
    case Way::kInPlace:
      return may_write(place);
    default:
      return 0;
  }
}

int write_answer(const char *path, const char *text, size_t length, bool private_answer,
                 Failure *failure) {
  // An entry swapped between the check and the open is checked again.
  for (int round = 0; round < 8; ++round) {
    Place place;
    *failure = Failure();
    int error = find_place(path, private_answer, &place, failure);
    if (error != 0) return error;
    switch (place.way) {
      case Way::kDescriptor:
        return write_descriptor(place, private_answer, text, length, failure);
      case Way::kKernelLink:
        return write_stream(place, true, nullptr, private_answer, text, length, failure);
      case Way::kNew:
        return replace(place, private_answer, text, length, failure);
      case Way::kReplace:
        // Renaming over a file needs only the directory's permission: a file
        // the caller may not write stays refused, as an open would refuse it.
        if ((error = may_write(place)) != 0) return error;
        error = replace(place, private_answer, text, length, failure);
        if (error != kNotReplaceable) return error;
        failure->position = PROMPT_MSG_OPEN_OUTFILE;
        break;
      case Way::kInPlace:
        break;
    }
    error = S_ISREG(place.st.st_mode)
                ? write_file_in_place(place, private_answer, text, length, failure)
                : write_stream(place, false, &place.st, private_answer, text, length, failure);
    if (error != kChanged) return error;
  }
  return EAGAIN;
}

}  // namespace

extern "C" {

int prompt_check_answer_place(const char *path, int private_answer, prompt_answer_failure *why) {
  Failure failure;
  int error = check_place(path, private_answer != 0, &failure);
  if (error != 0) tell(failure, why);
  return error;
}

int prompt_write_answer(const char *path, const char *text, size_t length, int private_answer,
                        prompt_answer_failure *why) {
  Failure failure;
  int error = write_answer(path, text, length, private_answer != 0, &failure);
  if (error != 0) tell(failure, why);
  return error;
}

}  // extern "C"
