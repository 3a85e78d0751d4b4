// Writing a file of the user's (querant's answer, the preferences) so that
// it stays whole, old or new, whatever fails or ends the process meanwhile.
// Private to querant and libvelogutl: linked into both, installed nowhere.
// Every function answers 0 or an errno value.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <memory>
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

 private:
  sigset_t before_;
  sigset_t pending_before_;
};

// EFBIG when a file of `size` bytes is larger than the process may make one
// (found before a byte is written), or larger than `most` when given.
int within_size_limit(size_t size, size_t most = 0);

// How much of a text went out, in how many writes.
struct Written {
  size_t bytes = 0;
  int writes = 0;
};

// Writes the whole text at the descriptor's offset; a descriptor without
// blocking is waited on rather than changed (its flags may be shared).
int write_all(int fd, const char *text, size_t length, Written *written = nullptr);

// Writes the whole text at `at`.
int pwrite_all(int fd, const char *text, size_t length, off_t at);

// Flushes fd; a descriptor that cannot be flushed (a pipe, a read-only file
// system) is no failure.
int sync_error(int fd);

// Closes fd: the first error of the write (`error`), the flush (when
// asked) or the close.
int finish(int fd, int error, bool flush);

// Reserves the blocks from `at` for `length` bytes, the size left as it is,
// so that a full disk or the size limit is met before a byte changes. A
// file system that cannot reserve is written without.
int reserve(int fd, off_t at, size_t length);

// Gives back what reserve() took past old_size when the text did not go in.
void unreserve(int fd, off_t old_size, off_t at, size_t length);

// The bytes a file written in place held where the new text goes, kept
// aside so that a text that cannot go in whole leaves the old one.
class OldBytes {
 public:
  // Keeps up to count bytes from at; ENOMEM when they cannot be kept.
  int keep(int fd, off_t at, size_t count);
  // Puts back the bytes kept, the old size and mode. Best effort: the
  // failure that called for it is what is reported.
  void put_back(int fd, off_t size, mode_t mode) const;

 private:
  std::unique_ptr<char[]> bytes_;
  off_t at_ = 0;
  size_t size_ = 0;
};

// Writes text over the regular file at fd from its start, where it is:
// owner, group, mode and links stay. Its room is reserved and its old
// bytes kept aside first (when `readable`), then `ready` (when given) runs
// with the signals held: a value other than 0 stops the write there, the
// file untouched. A write, cut or flush that fails after that puts the old
// bytes, size and mode (`seen`, the file as opened) back. The signals wait
// throughout.
int write_in_place(int fd, const struct stat &seen, bool readable, const char *text,
                   size_t length, const std::function<int()> &ready = nullptr);

// A new file in a directory held open, of the caller's alone (mode 0600)
// until it holds the whole text. Where the file system can, it has no name
// until then (O_TMPFILE), so that the process killed meanwhile leaves
// nothing of it; else it has a random name (prefix and eight letters) from
// the start. A name it has that is not yet in place goes with it.
class NewFile {
 public:
  NewFile(int dir, std::string prefix) : dir_(dir), prefix_(std::move(prefix)) {}
  ~NewFile();
  NewFile(const NewFile &) = delete;
  NewFile &operator=(const NewFile &) = delete;

  // A descriptor, or -1 with errno set.
  int make();

  // Gives a file without a name, flushed, one: `target` itself when asked
  // and nothing is there (*in_place then says so), else a random one.
  int give_name(const std::string &target, bool try_target, bool *in_place);

  // Closes the file: the first error of the write, or the close's.
  int close_with(int error);

  // Renames the named file onto target.
  int rename_to(const std::string &target);

  // Whether name is one this class gives with this prefix: what a process
  // killed between naming its new file and renaming it leaves.
  static bool left_behind(const std::string &prefix, const std::string &name);

 private:
  std::string proc_path() const;

  int dir_;
  std::string prefix_;
  int fd_ = -1;
  std::string name_;
};

// Takes kind (LOCK_SH or LOCK_EX) on fd, waiting at most wait_ms for whoever
// holds it; ETIMEDOUT when it stays taken. A file system that keeps no
// locks has nothing to wait for.
int lock_within(int fd, int kind, int wait_ms);

// A lock no other account can take or hold: an empty file of the caller's
// alone (mode 0600, one link), which nothing ever renames, so that every
// process of the caller's waits its turn on the same file. Another
// account's lock on the file it guards (one that may read it) is no part of
// it.
class PrivateLock {
 public:
  PrivateLock() = default;
  ~PrivateLock();
  PrivateLock(const PrivateLock &) = delete;
  PrivateLock &operator=(const PrivateLock &) = delete;

  // Takes kind on the lock file at path, made when missing and `make`,
  // waiting at most wait_ms for the caller's own processes: 0; ENOENT when
  // there is none (and none made); EPERM when what is there is not the
  // caller's alone; ETIMEDOUT; or why it could not be opened or made.
  int take(const std::string &path, int kind, bool make, int wait_ms);

 private:
  int fd_ = -1;
};

}  // namespace userfile
