// Writing a file of the user's (querant's answer and request files, the
// preferences, the scheme dump) so that it stays whole, old or new,
// whatever fails or ends the process meanwhile. Three operations: the
// write in place, the replacement by a new file, the lock a user's
// processes take turns on. Private: linked into its users, installed
// nowhere. Every function answers 0 or an errno value.
#pragma once

#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>

namespace userfile {

// Every signal that could end the process waits while a file is written,
// flushed and renamed, so that none leaves half a file or a new one beside
// it; one that came meanwhile is delivered when the scope ends. The write's
// own signals are its failure, never the process's end: SIGXFSZ (a file
// grown past the size limit) and SIGPIPE (a reader gone) that arrive while
// held are dropped, the write having already answered EFBIG or EPIPE. A
// fault the write itself raises (SIGSEGV, SIGBUS) cannot wait and is not
// held.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld &) = delete;
  SignalsHeld &operator=(const SignalsHeld &) = delete;

  // A write failed with error: a write signal it raised is dropped at the
  // end (only a failed write raises one).
  void wrote(int error) { written_past_ = written_past_ || error == EFBIG || error == EPIPE; }

 private:
  sigset_t before_;
  sigset_t pending_before_;
  bool written_past_ = false;
};

// EFBIG when a file of `size` bytes is larger than the process may make one
// (found before a byte is written), or larger than `most` when given.
int within_size_limit(size_t size, size_t most = 0);

// Writes the whole text at the descriptor's offset; a descriptor without
// blocking is waited on rather than changed (its flags may be shared).
int write_all(int fd, const char *text, size_t length);

// Flushes fd; a descriptor that cannot be flushed (a pipe, a read-only file
// system) is no failure.
int sync_error(int fd);

// Closes fd: the first error of the write (`error`), the flush (when
// asked) or the close.
int finish(int fd, int error, bool flush);

// How a text goes into a regular file where it is.
struct InPlace {
  enum Where {
    kWhole,   // from the start, the file cut after it
    kOffset,  // at the descriptor's offset, which ends after it
    kAppend,  // at the end, through a descriptor that appends
  } where = kWhole;
  // Runs once the room is reserved and the old bytes kept, the signals
  // held: a value other than 0 stops the write there, the file untouched.
  std::function<int()> ready;
};

// Writes text into the regular file at fd (`seen`, its status as opened):
// owner, group, mode and links stay. Its room is reserved first, so that a
// full disk or the size limit is met before a byte changes, and the bytes
// it overwrites are kept aside where fd can read. Should a step after that
// fail, they, the old size and mode (and the offset) are put back; an
// appended text is taken back while it still ends the file, what another
// process appended meanwhile staying. The signals wait throughout.
int write_in_place(int fd, const struct stat &seen, const char *text, size_t length,
                   const InPlace &how = {});

// How a new file replaces the one at a name.
struct Replacement {
  mode_t mode = 0600;
  // The group given to the new file (-1: the folder's rule); with
  // group_required a group that cannot be given is the failure (kGroup).
  gid_t group = gid_t(-1);
  bool group_required = false;
  // Nothing is at the name: the new file is linked there, never renamed
  // over one that came meanwhile (then it is renamed over it after all,
  // as with something there).
  bool none_there = false;
  // Runs with the whole text flushed, before the new file takes the name:
  // a value other than 0 stops the replacement, the old file in place.
  std::function<int()> ready;
  // When given, the new file's status once it has the name, taken on its
  // descriptor before that is closed.
  struct stat *placed = nullptr;
};

// The access time (seconds since the epoch, early 2038) a replacement's
// new file carries from its making: what a killed one left at the new name
// is told by it from a file the user keeps there. Ahead of the clock, a
// read does not move it (relatime).
constexpr time_t kNewFileMark = 2147483000;

// Which step of a replacement failed.
enum class Step { kMake, kGroup, kWrite, kPlace };

// Writes text into a new file beside `name` in the directory dir (held
// open) and renames it onto the name: a reader, or a failure or SIGKILL
// halfway, sees the old file or the whole new one. The new file is the
// caller's alone (0600) until it holds the whole text, and has no name
// until then where the file system has O_TMPFILE; where it has not, and
// in the instant before the rename, its name is one no user would choose
// and found without listing the folder: `.<name>.~new~`, held under a lock
// on the file itself, so that the next replacement of the same name
// removes what a killed one left there (a regular file of the caller's,
// one link, that nobody holds, marked kNewFileMark) and waits for one
// under way. Anything else at that name (a file the user keeps there too)
// is never touched: EPERM at kMake. *failed, when given, says
// which step a failure came at.
int replace(int dir, const std::string &name, const char *text, size_t length,
            const Replacement &how, Step *failed = nullptr);

// replace() of the file at path, in the folder its path names.
int replace(const std::string &path, const char *text, size_t length, const Replacement &how,
            Step *failed = nullptr);

// The lock's answer where the file system keeps no locks at all.
constexpr int kNoLocks = ENOLCK;

// Takes kind (LOCK_SH or LOCK_EX) on fd, waiting in the kernel's queue as
// long as it takes; a signal that ends the process ends the wait. 0;
// kNoLocks; any other error is the failure it is, never the lock held.
int lock_wait(int fd, int kind);

// Takes a lock of the kind (LOCK_SH or LOCK_EX) on the whole file at fd,
// a record lock of the open file (fd open for writing for LOCK_EX), waiting
// in the kernel's queue at most wait_ms (0: not at all): ETIMEDOUT (or
// EWOULDBLOCK with no wait) while another holds it, kNoLocks, or another
// error. Given back when every descriptor of that open goes.
int record_lock(int fd, int kind, int wait_ms);

// A lock no other account can take or hold: an empty file of the caller's
// alone (mode 0600, one link), which nothing ever renames, so that every
// process of the caller's waits its turn on the same file. What is at its
// name is opened only once it is known to be such a file: another
// account's FIFO or file there is never opened.
class PrivateLock {
 public:
  PrivateLock() = default;
  ~PrivateLock();
  PrivateLock(const PrivateLock &) = delete;
  PrivateLock &operator=(const PrivateLock &) = delete;

  // Takes kind on the lock file at path, made when missing and `make`,
  // waiting its turn behind the caller's own processes (lock_wait). 0;
  // EPERM when what is there is not the caller's alone; ENOENT when there
  // is none (and none made); why it could not be opened or made (*unusable
  // set with these); or lock_wait's failure (kNoLocks, ...).
  int take(const std::string &path, int kind, bool make, bool *unusable);

 private:
  int fd_ = -1;
};

}  // namespace userfile
