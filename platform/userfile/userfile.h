// Writing a file of the user's (querant's answer and request files, the
// preferences, the scheme dump) so that it stays whole, old or new,
// whatever fails or ends the process meanwhile. Three operations: the
// write in place, the replacement by a new file, the lock the processes
// saving into a home take turns on. Private: linked into its users,
// installed nowhere. Every function answers 0 or an errno value.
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

  // Runs wait, a wait for another process (another writer's turn), with
  // the signals as the caller had them and `ending` (when given) let
  // through as well: one of them ends the process there, nothing placed.
  int waiting(const std::function<int()> &wait, const sigset_t *ending);

 private:
  sigset_t held_;
  sigset_t before_;
  sigset_t pending_before_;
  bool written_past_ = false;
};

// Writes the whole text at the descriptor's offset; a descriptor without
// blocking is waited on rather than changed (its flags may be shared).
int write_all(int fd, const char *text, size_t length);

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
// owner, group, mode, links and everything else it carries stay. Its room
// is reserved first, so that a full disk or the size limit is met before a
// byte changes, and the bytes it overwrites are kept aside where fd can
// read. Should a step after that fail, they, the old size and mode (and
// the offset) are put back; an appended text is taken back while it still
// ends the file, what another process appended meanwhile staying. The
// signals wait throughout.
int write_in_place(int fd, const struct stat &seen, const char *text, size_t length,
                   const InPlace &how = {});

// How a new file replaces the one at a name.
struct Replacement {
  // The new file's mode where nothing is kept of an old one.
  mode_t mode = 0600;
  // The old file at the name (a regular file) gives the new one its owner,
  // group, mode, ACL and extended attributes; where one of them cannot be
  // given (an account or a file system that does not allow it) nothing is
  // placed (kAccess), and the caller writes in place instead. So too for
  // a file neither the caller's nor the folder owner's where anybody may
  // add names (/tmp): a plant, whose owner never gets the new file. `like`, when
  // given, is a descriptor of that file; else what is at the name is
  // opened (nothing there: a new file of `mode`).
  bool keep_access = false;
  int like = -1;
  // Mode 0600 whatever the old file's: a password's.
  bool private_mode = false;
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
  // Signals that end a wait for another write of the same name, beside
  // those the caller lets through (SignalsHeld::waiting).
  const sigset_t *ending = nullptr;
};

// Which step of a replacement failed.
enum class Step { kMake, kAccess, kWrite, kPlace };

// Writes text into a new file beside `name` in the directory dir (held
// open) and renames it onto the name: a reader, or a failure or SIGKILL
// halfway, sees the old file or the whole new one. The new file is the
// caller's alone (0600) until it holds the whole text, and has no name
// until then where the file system has O_TMPFILE and /proc is there to
// name it through; where not, and in the instant before the rename, its
// name is one no user would choose and found without listing the folder,
// `.<name>.~new~`, held under a lock on the file itself. While named so it
// carries the sticky bit, a mark that neither a read nor a write changes,
// and it sheds the mark as soon as it has taken the name (the sticky bit of
// an old file, which means nothing on a file, is not kept): the next replacement of
// the same name removes what a killed one left there (a regular file of
// the caller's or of the old file's owner, one link, marked, that nobody
// holds) and waits for one under way. Anything else at that name (a file
// the user keeps there too, another account's) is never touched: the new
// file takes a name of its own beside it (`.<name>.~new~` and six
// letters), which a write killed there leaves behind. *failed, when
// given, says which step a failure came at.
int replace(int dir, const std::string &name, const char *text, size_t length,
            const Replacement &how, Step *failed = nullptr);

// replace() of the file at path, in the folder its path names.
int replace(const std::string &path, const char *text, size_t length, const Replacement &how,
            Step *failed = nullptr);

// The lock's answer where the file system keeps no locks at all.
constexpr int kNoLocks = ENOLCK;

// Takes a lock of the kind (LOCK_SH or LOCK_EX) on the whole file at fd,
// a record lock of the open file (fd open for writing for LOCK_EX), waiting
// in the kernel's queue at most wait_ms (0: not at all; -1: as long as it
// takes, in the lock call itself, which a signal that ends the process
// ends): ETIMEDOUT (or EWOULDBLOCK with no wait) while another holds it,
// kNoLocks, or another error. Given back when every descriptor of that
// open goes.
int record_lock(int fd, int kind, int wait_ms);

// Whether another open of the file holds a record lock on it for writing:
// a write in place under way.
bool record_locked_for_writing(int fd);

// A lock no account but its owner (and root) can take or hold: an empty
// file of the owner's alone (mode 0600, one link), which nothing ever
// renames, so that every process that saves there waits its turn on the
// same file. What is at its name is opened only once it is known to be
// such a file: another account's FIFO or file there is never opened.
class PrivateLock {
 public:
  PrivateLock() = default;
  ~PrivateLock();
  PrivateLock(const PrivateLock &) = delete;
  PrivateLock &operator=(const PrivateLock &) = delete;

  // Takes kind on owner's lock file at path, made (the owner's) when
  // missing and `make`, waiting its turn in the kernel's queue as long as
  // it takes; a signal that ends the process ends the wait. 0; EPERM when
  // what is there is not the owner's alone; ENOENT when there is none (and
  // none made); why it could not be opened or made (*unusable set with
  // these); kNoLocks, or another failure of the lock, never the lock held.
  int take(const std::string &path, int kind, bool make, uid_t owner, bool *unusable);

 private:
  int fd_ = -1;
};

}  // namespace userfile
