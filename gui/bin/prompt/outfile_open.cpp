// querant: how the answer is written where the walk found it may go
// (outfile_place.cpp): a standard stream through the descriptor the caller
// handed over; a FIFO or device as a stream; a file of the caller's own
// replaced whole or not at all, and any other file written in place,
// keeping its owner, mode and links, and its old answer when the new one
// cannot be written whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "outfile_place.h"
#include "querant.h"
#include "userfile.h"

namespace {

using outfile::Failure;
using outfile::failed_at;
using outfile::find_place;
using outfile::Place;
using outfile::private_place;
using outfile::Way;
using userfile::finish;
using userfile::NewFile;
using userfile::OldBytes;
using userfile::reserve;
using userfile::sync_error;
using userfile::unreserve;
using userfile::within_size_limit;
using userfile::write_all;
using userfile::Written;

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

// A regular file written where it is: owner, group, mode and links stay.
// Its room is reserved first and its old bytes kept aside, then the answer
// is written from the start, the file cut to the answer's length and
// flushed; a password makes the file the caller's alone once the room is
// there. A failure after that puts the old bytes (and mode) back. A file
// the caller may write but not read cannot have them kept.
int write_file_in_place(const Place &place, bool private_answer, const char *text, size_t length,
                        Failure *failure) {
  userfile::SignalsHeld held;
  int fd;
  struct stat seen;
  bool readable = false;
  int error = open_existing(place, false, &place.st, &fd, &seen, &readable);
  if (error != 0) return error;
  failure->position = PROMPT_MSG_WRITE_OUTFILE;
  error = userfile::write_in_place(fd, seen, readable, text, length, [&] {
    return private_answer && fchmod(fd, 0600) != 0 ? errno : 0;
  });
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

// Takes back what a failed write appended through a descriptor, with the
// room reserved past the end and the old mode, while it still ends the file:
// what another process appended meanwhile stays, before it or after it (the
// answer then stays too, as far as it went out).
void take_back_appended(int fd, const Written &written, off_t reserved_end, mode_t mode) {
  struct stat now;
  if (fstat(fd, &now) != 0) return;
  off_t cut = now.st_size;
  off_t end = lseek(fd, 0, SEEK_CUR);
  if (written.bytes > 0 && written.writes == 1 && end == now.st_size)
    cut = end - off_t(written.bytes);
  if (ftruncate(fd, cut) == 0) fsync(fd);
  if (reserved_end > cut)
    fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, cut, reserved_end - cut);
  fchmod(fd, mode & 07777);
}

// Through a descriptor the caller handed over, at its own offset: what the
// stream held before and gets after stays. It is not closed; the caller
// owns it. A regular file is written as one written in place is, from the
// descriptor's offset (its end when it appends): room reserved first, the
// bytes to be overwritten kept aside where the descriptor can read, and
// should a step fail they, the old size and the mode are put back and the
// offset is where it was; when it appends, what it appended is taken back
// instead, so that another process's appends meanwhile stay.
int write_descriptor(const Place &place, bool private_answer, const char *text, size_t length,
                     Failure *failure) {
  failure->position = PROMPT_MSG_WRITE_OUTFILE;
  if (!S_ISREG(place.st.st_mode)) {
    prompt_signals_release();
    BrokenPipeReported broken_pipe;
    return write_all(place.fd, text, length);
  }
  userfile::SignalsHeld held;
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
  Written written;
  if (error == 0) {
    error = write_all(fd, text, length, &written);
    if (error == 0) error = sync_error(fd);
    if (error != 0 && !append) {
      old.put_back(fd, seen.st_size, seen.st_mode);
      lseek(fd, at, SEEK_SET);
    }
  }
  if (error != 0 && append) take_back_appended(fd, written, at + off_t(length), seen.st_mode);
  else if (error != 0) unreserve(fd, seen.st_size, at, length);
  return error;
}

mode_t default_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Writes the answer to a new file beside the target and puts it in place:
// a reader, or a failure halfway, sees the old file or the whole new one.
// The new file's name, once it has one, cannot be guessed, so none can be
// planted for it; it is the caller's alone until it holds the whole answer.
// kNotReplaceable when the old file's group cannot be kept or its
// directory takes no new file or rename.
int replace(const Place &place, bool private_answer, const char *text, size_t length,
            Failure *failure) {
  bool existing = place.way == Way::kReplace;
  mode_t mode = private_answer ? mode_t(0600)
                : existing     ? mode_t(place.st.st_mode & 07777)
                               : default_mode();
  if (int error = within_size_limit(length)) return failed_at(failure, PROMPT_MSG_WRITE_OUTFILE, error);
  userfile::SignalsHeld held;
  const int dir = place.dir.get();
  NewFile file(dir, ".querant.");
  int fd = file.make();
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
  if (error == 0) error = sync_error(fd);
  // A new file goes straight to its name; one that replaces another (or
  // finds its name taken meanwhile) gets a random name, then is renamed.
  bool in_place = false;
  if (error == 0 && (error = file.give_name(place.name, !existing, &in_place)) != 0)
    failed_at(failure, PROMPT_MSG_RENAME_OUTFILE, error);
  error = file.close_with(error);
  if (error != 0 && in_place) unlinkat(dir, place.name.c_str(), 0);
  if (error == 0 && !in_place && (error = file.rename_to(place.name)) != 0)
    failed_at(failure, PROMPT_MSG_RENAME_OUTFILE, error);
  if (existing && (error == EACCES || error == EPERM || error == EBUSY || error == EXDEV) &&
      failure->position == PROMPT_MSG_RENAME_OUTFILE)
    error = kNotReplaceable;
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
