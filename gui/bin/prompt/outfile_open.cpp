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
#include <functional>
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
using userfile::write_all;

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

// The ready step of a write in place: a password makes the file the
// caller's alone once its room is there.
std::function<int()> made_private(int fd, bool private_answer) {
  if (!private_answer) return nullptr;
  return [fd] { return fchmod(fd, 0600) != 0 ? errno : 0; };
}

// A regular file written where it is, whole or not at all: owner, group,
// mode and links stay (userfile::write_in_place). A file the caller may
// write but not read cannot have its old bytes kept.
int write_file_in_place(const Place &place, bool private_answer, const char *text, size_t length,
                        Failure *failure) {
  int fd;
  struct stat seen;
  bool readable = false;
  int error = open_existing(place, false, &place.st, &fd, &seen, &readable);
  if (error != 0) return error;
  failure->position = PROMPT_MSG_WRITE_OUTFILE;
  userfile::InPlace how;
  how.ready = made_private(fd, private_answer);
  return finish(fd, userfile::write_in_place(fd, seen, text, length, how), false);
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

// Through a descriptor the caller handed over, at its own offset (its end
// when it appends): what the stream held before and gets after stays. It
// is not closed; the caller owns it. A regular file is written in place
// (userfile::write_in_place), so that a failure leaves it as it was.
int write_descriptor(const Place &place, bool private_answer, const char *text, size_t length,
                     Failure *failure) {
  failure->position = PROMPT_MSG_WRITE_OUTFILE;
  if (!S_ISREG(place.st.st_mode)) {
    prompt_signals_release();
    BrokenPipeReported broken_pipe;
    return write_all(place.fd, text, length);
  }
  struct stat seen;
  int status = fcntl(place.fd, F_GETFL);
  if (status < 0 || fstat(place.fd, &seen) != 0) return errno;
  userfile::InPlace how;
  how.where = status & O_APPEND ? userfile::InPlace::kAppend : userfile::InPlace::kOffset;
  how.ready = made_private(place.fd, private_answer);
  return userfile::write_in_place(place.fd, seen, text, length, how);
}

mode_t default_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Writes the answer to a new file beside the target and puts it in place
// (userfile::replace): a reader, or a failure halfway, sees the old file
// or the whole new one, which carries the old one's owner, group, mode (a
// password's 0600), ACL and extended attributes. kNotReplaceable when one
// of them cannot be given, or its directory takes no new file or rename.
// A wait for another write of the same answer ends on the signals that
// end the question.
int replace(const Place &place, bool private_answer, const char *text, size_t length,
            Failure *failure) {
  const bool existing = place.way == Way::kReplace;
  userfile::Replacement how;
  how.mode = private_answer ? mode_t(0600) : default_mode();
  how.private_mode = private_answer;
  how.keep_access = existing;
  how.none_there = !existing;
  how.ending = prompt_signals_ending();
  userfile::Step step = userfile::Step::kMake;
  int error = userfile::replace(place.dir.get(), place.name, text, length, how, &step);
  if (error == 0) return 0;
  if (error == EFBIG) return failed_at(failure, PROMPT_MSG_WRITE_OUTFILE, error);
  switch (step) {
    case userfile::Step::kMake:
      return existing && (error == EACCES || error == EPERM) ? kNotReplaceable : error;
    case userfile::Step::kAccess:
      return existing ? kNotReplaceable : failed_at(failure, PROMPT_MSG_WRITE_OUTFILE, error);
    case userfile::Step::kWrite:
      return failed_at(failure, PROMPT_MSG_WRITE_OUTFILE, error);
    case userfile::Step::kPlace:
      break;
  }
  if (existing && (error == EACCES || error == EPERM || error == EBUSY || error == EXDEV))
    return kNotReplaceable;
  return failed_at(failure, PROMPT_MSG_RENAME_OUTFILE, error);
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
