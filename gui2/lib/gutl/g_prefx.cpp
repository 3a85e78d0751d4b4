// The preferences file ~/.xtarsel: read, and saved by laying the save's
// changes over what the file holds at that moment, under a lock of the
// user's alone (~/.xtarsel.lock), so that the user's tools take turns and
// no other account can stop them. The new text replaces the file by a
// rename where that keeps the user's file what it was, and is written in
// place where a rename would not (a read-only home or folder, a second
// hard link, a file of another owner) or cannot (a full disk, for a change
// that fits in the file's own room), keeping the old bytes whole when that
// write fails; always in place where the user's lock cannot be had, so
// that the saves queue on the file's own lock. Only a regular file is ever opened, and nothing another
// account put where others may add names (a link, a file) is read or
// written.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "g_pref_internal.h"
#include "gutl_msg_table.h"
#include "gutl_user.h"
#include "imsg.h"
#include "userfile.h"

namespace {

const char kFileName[] = ".xtarsel";

// How the file is named in a message when its home could not be looked up.
const char kFileInHome[] = "~/.xtarsel";

const char kLockName[] = ".xtarsel.lock";

// How long a save waits for the file's own lock, where there is no lock of
// the user's alone (another account's file at its name): any account that
// may read the file can hold that lock, and delays a save by this much at
// most. The user's own saves queue in the kernel meanwhile, each holding it
// for a save's time.
constexpr int kFileLockWaitMs = 30000;

// How long a save that finds the file empty waits for it to fill, where it
// was changed a moment ago: a program that rewrites it in place without a
// lock (a shell's >) empties it first.
constexpr int kEmptiedWaitMs = 1000;

// How many times a read starts again when the file was replaced meanwhile
// by a program that takes no lock (an editor).
constexpr int kAttempts = 20;

// How long a save starts again over what the file holds now while a
// program that takes no lock keeps changing it (an editor renaming, a
// program appending every millisecond): each attempt loses only to that
// program's change, so the save goes on rather than refuse a change it can
// still make, and is refused only past this bound.
constexpr int kChangedWaitMs = 30000;

// Links followed at most from ~/.xtarsel to the file.
constexpr int kMaxLinks = 40;

using gutl_pref::kMaxFileSize;

// Why a file is not read or written, beside the system's error texts.
const char kNotRegular[] = "not a regular file";
const char kOtherAccounts[] = "put there by another account";

// The read failure last reported (path and reason), until a read works:
// a query that reads again after a failure reports it again only when it
// changed, so that a tool asking for many values is told once.
std::string g_reported;

// Reports a read failure (message 36); with repeat false not when it is
// the one last reported.
void report_read_failure(const char *path, const char *reason, bool repeat) {
  std::string failure = std::string(path) + '\n' + reason;
  if (!repeat && failure == g_reported) return;
  g_reported = failure;
  imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_PREF_READ, path, reason);
}

// The preferences file of the process's user; false when the home directory
// is unknown, with *error the error number when the user database could not
// be read (0: there is no home directory).
bool preferences_path(std::string *path, int *error) {
  if (!gutl_user::home_dir(path, error)) return false;
  if (path->empty() || path->back() != '/') *path += '/';
  *path += kFileName;
  return true;
}

// The preferences file's path; false when there is none to read or write,
// with *failed set (and the failure reported) when the user database could
// not be read: whether there is a file is then not known, and it is not
// taken for none.
bool path_of_file(std::string *path, bool *failed, bool repeat) {
  int error = 0;
  *failed = false;
  if (preferences_path(path, &error)) return true;
  if (error != 0) {
    report_read_failure(kFileInHome, strerror(error), repeat);
    *failed = true;
  } else {
    g_reported.clear();
  }
  return false;
}

// Whether an entry of owner in the directory of entry may be used: a link
// followed, a file read or written. In a directory other accounts may add
// names to, only the caller's and the directory owner's, as the kernel's
// protected-symlinks and -regular rule has it whatever the machine's
// setting: another account's link there would lead the caller's save into
// a file of the caller's that account chose (or make one where it chose),
// and its file would hand it the caller's preferences, and the caller its.
// A link counts in a folder a group may write too, a file only in one
// anybody may. (querant follows a team member's link where that member
// could write itself: an answer goes where its caller names, in a tree the
// team shares; the preferences are the user's own, which nobody else has a
// reason to lead elsewhere.)
// (The caller's own entries are looked at first: no folder to look at.)
bool may_use(const std::string &entry, uid_t owner, bool link, uid_t me) {
  if (owner == me) return true;
  std::string dir = entry.substr(0, entry.rfind('/') + 1);
  struct stat st;
  if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return false;
  mode_t others = link ? (S_IWOTH | S_IWGRP) : S_IWOTH;
  return (st.st_mode & others) == 0 || owner == st.st_uid;
}

// Where the links from a path lead, and what is there.
struct Located {
  std::string target;   // the file's path, past every link (it need not exist)
  struct stat st = {};  // its status, when it exists
  bool exists = false;
  bool linked = false;  // reached through a link
};

// Follows the links from path to the file, opening nothing. False, with
// *reason, when it may not be read or written: a link loop or a path that
// cannot be looked at, a link or a file another account put where others
// may add names, anything but a regular file (opening a FIFO wakes a
// process waiting to write into it; a device may act on being opened).
bool locate(const std::string &path, Located *at, std::string *reason, uid_t me = geteuid()) {
  std::string entry = path;
  at->linked = false;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat &st = at->st;
    if (lstat(entry.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        *reason = strerror(errno);
        return false;
      }
      at->exists = false;
      at->target = entry;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      at->exists = true;
      at->target = entry;
      if (S_ISDIR(st.st_mode))
        *reason = strerror(EISDIR);
      else if (!S_ISREG(st.st_mode))
        *reason = kNotRegular;
      else if (!may_use(entry, st.st_uid, false, me))
        *reason = kOtherAccounts;
      else
        return true;
      return false;
    }
    if (!may_use(entry, st.st_uid, true, me)) {
      *reason = kOtherAccounts;
      return false;
    }
    std::string to(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
    ssize_t n = readlink(entry.c_str(), &to[0], to.size());
    if (n < 0 || size_t(n) >= to.size()) {
      // A link that grew since the lstat is looked at again.
      *reason = strerror(n < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    to.resize(size_t(n));
    // A relative link is read from the folder the link is in.
    entry = !to.empty() && to[0] == '/' ? to : entry.substr(0, entry.rfind('/') + 1) + to;
    at->linked = true;
  }
  *reason = strerror(ELOOP);
  return false;
}

// Whether fd is the file st describes.
bool same_file(int fd, const struct stat &st) {
  struct stat held;
  return fstat(fd, &held) == 0 && held.st_dev == st.st_dev && held.st_ino == st.st_ino;
}

// Whether fd is still the file the links from path lead to: false when
// another process's save replaced it after it was opened.
bool still_the_file(int fd, const std::string &path) {
  Located at;
  std::string reason;
  return locate(path, &at, &reason) && at.exists && same_file(fd, at.st);
}

// The whole file at fd, from its start; false (errno set) when a read fails
// or the file is larger than any preferences (EFBIG). `expect`, the size
// its status gave, is read in one call, which a short count ends.
bool read_whole(int fd, std::string *text, size_t expect = 0) {
  size_t have = 0;
  text->resize(std::min(std::max(expect + 1, size_t(16384)), kMaxFileSize + 1));
  for (;;) {
    const size_t asked = text->size() - have;
    ssize_t n = pread(fd, &(*text)[have], asked, off_t(have));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    have += size_t(n);
    // A read that stops short at the size the status gave is at the end:
    // a file grown since fills the room past it.
    if (expect != 0 && have == expect && size_t(n) < asked) break;
    if (have > kMaxFileSize) {
      text->clear();
      errno = EFBIG;
      return false;
    }
    if (have == text->size()) text->resize(std::min(have * 2, kMaxFileSize + 1));
  }
  text->resize(have);
  return true;
}

// Milliseconds since start, on the monotonic clock.
long ms_since(const struct timespec &start) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// The user's lock beside ~/.xtarsel.
std::string lock_path(const std::string &path) {
  return path.substr(0, path.rfind('/') + 1) + kLockName;
}

// Opens the file at path for reading. -1 when there is none (*none set) or
// it may not be read (*reason saying why).
int open_for_reading(const std::string &path, bool *none, std::string *reason) {
  *none = false;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    Located at;
    if (!locate(path, &at, reason)) return -1;
    if (!at.exists) {
      *none = true;
      return -1;
    }
    int fd = open(at.target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT && errno != ELOOP) {
      *reason = strerror(errno);
      return -1;
    }
    // Replaced meanwhile: looked at again.
    if (fd >= 0 && same_file(fd, at.st)) return fd;
    if (fd >= 0) close(fd);
  }
  *reason = strerror(EAGAIN);
  return -1;
}

// The lock a read or a save takes. The user's own where it can be had, so
// that no other account's lock is ever waited on; a read takes it shared,
// so that a save written in place is never seen half done. Both wait their
// turn in the kernel's queue. Where the user's lock cannot be had (a
// read-only home, or something of another account's by its name), a save
// takes the file's own lock, waiting a bounded time, and a read takes that
// one only when it is free. A home whose file system keeps no locks at all
// is never saved to: nothing would keep two saves from losing one's change.
class SaveLock {
 public:
  // 0, or why the save must not go on (reported by the caller).
  int for_save(const std::string &path) {
    bool unusable = false;
    int error = lock_.take(lock_path(path), LOCK_EX, true, &unusable);
    private_ = error == 0;
    return unusable ? 0 : error;
  }
  void for_read(const std::string &path) {
    bool unusable = false;
    private_ = lock_.take(lock_path(path), LOCK_SH, false, &unusable) == 0;
  }
  // The file's own lock, where the user's could not be had.
  bool on_file(int fd, int kind) const {
    if (private_) return true;
    int error = userfile::record_lock(fd, kind, kind == LOCK_SH ? 0 : kFileLockWaitMs);
    // A save of the user's own, however slow, is waited for to its end.
    while (kind == LOCK_EX && error == ETIMEDOUT && held_by_a_save_of_ours(fd))
      error = userfile::record_lock(fd, kind, kFileLockWaitMs);
    if (kind == LOCK_SH || error == 0) return true;
    if (error != ETIMEDOUT) return false;
    // Held past the wait on a file other accounts may open (where one of
    // them took the user's lock's name, in a home others may add names
    // to): their lock delays a save, never stops it. On a file only the
    // user may open the holder is a process of the user's that does not
    // let go.
    struct stat st;
    return fstat(fd, &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
  }
  bool held() const { return private_; }

 private:
  // Whether the file's own lock is held for writing on a file only the
  // user may write: only a descriptor open for writing takes that lock, so
  // its holder is a save of the user's (or the administrator), never
  // another account, which can only hold it for reading.
  static bool held_by_a_save_of_ours(int fd) {
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    struct stat st;
    return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_WRLCK &&
           fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  }

  userfile::PrivateLock lock_;
  bool private_ = false;
};

// Whether the file at fd still holds text, read when its status was `read`:
// another program (one that takes no lock: an editor, a shell's >>) may
// have written it since, and the save then starts again over what it holds
// now. A write changes the file's times (the kernel gives a change after a
// status was taken a later time), so only a file whose status moved is
// read again: one only touched is still as read.
int unchanged(int fd, const std::string &text, const struct stat &read,
              const struct stat *seen = nullptr) {
  struct stat st;
  if (seen != nullptr)
    st = *seen;
  else if (fstat(fd, &st) != 0)
    return errno;
  if (gutl_pref::same_identity(st, read)) return 0;
  std::string there;
  if (!read_whole(fd, &there, size_t(st.st_size))) return errno;
  return there == text ? 0 : EAGAIN;
}

// The file a save writes, opened for reading and writing (made empty when
// there is none) and read.
struct Held {
  int fd = -1;
  std::string path;    // ~/.xtarsel
  std::string target;  // its path, past any link
  struct stat st = {};
  uid_t me = 0;         // the process's effective user
  bool made = false;    // made by this save: removed again when it fails
  bool linked = false;  // reached through a link
  std::string text;
  // The file as read, its status taken after the read, so that a write
  // before it shows.
  struct stat as_read = {};
  // The file as written: taken on the new file's descriptor once in place,
  // or on fd after a write in place, before either is closed. (The file as
  // the save read it under its lock is fd once open_for_saving has read it.)
  struct stat as_written = {};
  // While a file this save made is there, the signals that would end the
  // process wait, so that it goes again whatever happens.
  std::unique_ptr<userfile::SignalsHeld> made_held;
};

enum class Opened { kOpened, kAgain, kRefused };

// A file found empty that was changed a moment ago may be one a program
// that takes no lock is rewriting in place (a shell's >: cut, then
// written): the save looks at it again until it fills, for a moment at
// most, rather than write its own items alone over it. False (errno set)
// when a read fails.
bool read_again_if_emptied(Held *held) {
  if (!held->text.empty() || held->made) return true;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec - held->st.st_mtim.tv_sec > kEmptiedWaitMs / 1000 + 1) return true;
  for (int waited = 0; waited < kEmptiedWaitMs; waited += 10) {
    struct stat st;
    if (fstat(held->fd, &st) != 0) return false;
    if (st.st_size > 0) return read_whole(held->fd, &held->text, size_t(st.st_size));
    struct timespec tick = {0, 10 * 1000 * 1000};
    nanosleep(&tick, nullptr);
  }
  return true;
}

// Opens the file the links from path lead to, takes its lock where the
// save's own is not held, and reads it. kAgain when it changed meanwhile;
// kRefused when it must not be written (a read failure reported as the
// reader reports it, naming path).
Opened open_for_saving(const std::string &path, const SaveLock &lock, Held *held) {
  Located at;
  std::string reason;
  held->me = geteuid();
  if (!locate(path, &at, &reason, held->me)) {
    report_read_failure(path.c_str(), reason.c_str(), true);
    return Opened::kRefused;
  }
  held->path = path;
  held->target = at.target;
  held->linked = at.linked;
  const char *target = held->target.c_str();
  const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  held->made = !at.exists;
  if (held->made) held->made_held.reset(new userfile::SignalsHeld);
  held->fd = at.exists ? open(target, flags) : open(target, flags | O_CREAT | O_EXCL, 0666);
  if (held->fd < 0) {
    int error = errno;
    // Made or replaced meanwhile: look again.
    if (error == EEXIST || error == ELOOP || (at.exists && error == ENOENT)) return Opened::kAgain;
    // A file that reads but may not be written is only not written; one that
    // cannot even be read is reported as the reader reports it.
    int readable = at.exists ? open(target, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
    if (readable >= 0)
      close(readable);
    else if (at.exists)
      report_read_failure(path.c_str(), strerror(error), true);
    return Opened::kRefused;
  }
  if (fstat(held->fd, &held->st) != 0 || !S_ISREG(held->st.st_mode) ||
      (at.exists && (held->st.st_dev != at.st.st_dev || held->st.st_ino != at.st.st_ino)))
    return Opened::kAgain;
  // A file reached through a link is written only when it is ours, so that
  // a link never leads this user's save into another's file.
  if (held->linked && !held->made && held->st.st_uid != held->me) return Opened::kRefused;
  // Under the user's lock, taken before the file was looked at, nothing of
  // the user's replaced it meanwhile; the file's own lock may have been
  // waited for.
  if (!lock.on_file(held->fd, LOCK_EX)) return Opened::kRefused;
  if (!lock.held() && !still_the_file(held->fd, path)) return Opened::kAgain;
  if (!read_whole(held->fd, &held->text, size_t(held->st.st_size)) ||
      !read_again_if_emptied(held) || fstat(held->fd, &held->as_read) != 0) {
    report_read_failure(path.c_str(), strerror(errno), true);
    return Opened::kRefused;
  }
  return Opened::kOpened;
}

// Closes the file a save held; one it made goes again unless kept (or
// written meanwhile by another program).
void release(Held *held, bool keep) {
  if (held->fd >= 0) {
    struct stat st;
    if (held->made && !keep && fstat(held->fd, &st) == 0 && st.st_size == 0 &&
        still_the_file(held->fd, held->target))
      unlink(held->target.c_str());
    close(held->fd);
    held->fd = -1;
  }
  held->made_held.reset();
}

// Whether the file the save read is still the one ~/.xtarsel leads to and
// holds what it held: 0, or EAGAIN (replaced or written by a program that
// takes no lock: the save starts again over what is there now).
int still_as_read(const Held &held) {
  struct stat now, there;
  if (fstat(held.fd, &now) != 0) return errno;
  // A file reached without a link is still there when its name still
  // leads to it (nothing of another account's replaces the user's own).
  if (held.linked ? !still_the_file(held.fd, held.path)
                  : lstat(held.path.c_str(), &there) != 0 || there.st_dev != now.st_dev ||
                        there.st_ino != now.st_ino)
    return EAGAIN;
  return unchanged(held.fd, held.text, held.as_read, &now);
}

// Writes text into a new file beside the held one and renames it over it,
// with the old file's mode and group. ENOSPC and the like when it cannot
// be made or written (the caller may then write in place); EAGAIN when the
// file changed meanwhile.
int replace_by_rename(Held *held, const std::string &text, bool *no_new_file) {
  *no_new_file = true;
  userfile::Replacement how;
  how.mode = held->st.st_mode & 07777;
  // The old file's group too, where this user may give it.
  how.group = held->st.st_gid;
  how.ready = [held] { return still_as_read(*held); };
  how.placed = &held->as_written;
  userfile::Step step = userfile::Step::kMake;
  int error = userfile::replace(held->target, text.data(), text.size(), how, &step);
  // What cannot be made beside, or the disk had no room for, is tried in
  // place.
  *no_new_file = error != 0 && (step == userfile::Step::kMake || error == ENOSPC || error == EDQUOT);
  return error;
}

// Writes text where the held file is: a rename where the file is ours and
// has no other name, so that a save cut short leaves the old file; in place
// where a rename would break what the user keeps (a second hard link, a
// file of another owner) or cannot be made (a read-only folder, a full
// disk for a text that fits in the file's own room). Under the file's own
// lock (no lock of the user's alone) always in place: a file renamed over
// would leave the saves that wait their turn on it waiting on the old one.
int write_held(Held *held, const std::string &text, bool by_rename) {
  if (by_rename && held->st.st_nlink == 1 && held->st.st_uid == held->me) {
    bool no_new_file = false;
    int error = replace_by_rename(held, text, &no_new_file);
    if (!no_new_file) return error;
  }
  userfile::InPlace how;
  how.ready = [held] { return unchanged(held->fd, held->text, held->as_read); };
  int error = userfile::write_in_place(held->fd, held->st, text.data(), text.size(), how);
  if (error == 0 && fstat(held->fd, &held->as_written) != 0) error = errno;
  return error;
}

}  // namespace

namespace gutl_pref {

namespace {

// Opens the file at path for reading into *fd: kNoFile when there is none
// there; kFailed, reported, when the directory or the file cannot be read,
// for only a missing file means no preferences.
ReadResult open_file(const std::string &path, int *fd, bool repeat) {
  bool none = false;
  std::string reason;
  *fd = open_for_reading(path, &none, &reason);
  if (*fd >= 0) return ReadResult::kRead;
  if (none) {
    g_reported.clear();
    return ReadResult::kNoFile;
  }
  report_read_failure(path.c_str(), reason.c_str(), repeat);
  return ReadResult::kFailed;
}

}  // namespace

bool same_identity(const struct stat &a, const struct stat &b) {
  return a.st_ino != 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool still_has_identity(const std::string &path, const struct stat &id) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && same_identity(st, id);
}

ReadResult read_file(ClassList *list, bool repeat, bool report, struct stat *id,
                     std::string *path_read) {
  std::string path;
  bool failed;
  if (!path_of_file(&path, &failed, repeat))
    return failed ? ReadResult::kFailed : ReadResult::kNoFile;
  SaveLock lock;
  lock.for_read(path);
  int fd = -1;
  ReadResult opened = open_file(path, &fd, repeat);
  if (opened != ReadResult::kRead) return opened;
  lock.on_file(fd, LOCK_SH);
  // Its status before a byte is read: the identity the caller keeps, and
  // its size, for a file far past any preferences is refused unread.
  struct stat st;
  bool whole = fstat(fd, &st) == 0;
  if (whole && size_t(st.st_size) > kMaxFileSize) {
    whole = false;
    errno = EFBIG;
  }
  std::string text;
  if (whole) whole = read_whole(fd, &text, size_t(st.st_size));
  int error = errno;
  close(fd);
  // Only a file read to its end is read: what follows a failure was never
  // seen.
  if (!whole) {
    report_read_failure(path.c_str(), strerror(error), repeat);
    return ReadResult::kFailed;
  }
  g_reported.clear();
  parse_text(text, list, report);
  if (id != nullptr) *id = st;
  if (path_read != nullptr) *path_read = path;
  return ReadResult::kRead;
}

void forget_reported() { g_reported.clear(); }

void refuse_write() {
  char text[1024];
  imsg_sprintf(text, &_gutl_gutl_msg_table, GUTL_MSG_PREF_WRITE);
  imsg_prompt_proceed(IMSG_ERROR, text, IMSG_PROMPT_ACCEPT, IMSG_PROMPT_ACCEPT);
}

SaveResult save_file(const std::vector<Change> &changes, std::string *written,
                     std::vector<size_t> *refused, struct stat *read_id,
                     struct stat *written_id) {
  std::string path;
  bool failed;
  // No home directory: nothing to write. A user database that cannot be
  // read is a failure (reported), never answered as a write.
  if (!path_of_file(&path, &failed, true) && !failed) return SaveResult::kNoHome;
  bool saved = false;
  {
    // Given back before the refusal's prompt, which waits for the user:
    // the user's other tools save and read on meanwhile.
    SaveLock lock;
    if (!failed) failed = lock.for_save(path) != 0;
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int attempt = 0; !failed && !saved && (attempt == 0 || ms_since(start) <= kChangedWaitMs);
         ++attempt) {
      Held held;
      Opened opened = open_for_saving(path, lock, &held);
      bool keep = false;
      int error = 0;
      if (opened == Opened::kOpened) {
        // The identity of the file as read, for the caller's table: after
        // the read, so that a write before it shows.
        if (read_id != nullptr) *read_id = held.as_read;
        overlay(held.text, changes, written, refused);
        // Never a file the next read would refuse, nor one the process may
        // not make: found before a byte is written.
        // (The process's own size limit is met by the write itself.)
        error = written->size() > kMaxFileSize ? EFBIG : 0;
        if (error == 0 && *written != held.text) error = write_held(&held, *written, lock.held());
        // The file as the save left it, for the caller's table: unwritten,
        // the file as read.
        if (error == 0 && written_id != nullptr) {
          if (*written == held.text && fstat(held.fd, &held.as_written) != 0) held.as_written = {};
          *written_id = held.as_written;
        }
        saved = error == 0;
        // A file made only to be locked stays only when something went in.
        keep = saved && !written->empty();
        if (saved) g_reported.clear();
      }
      failed = opened == Opened::kRefused || (error != 0 && error != EAGAIN);
      release(&held, keep);
    }
  }
  if (!saved) refused->clear();
  if (!saved || !refused->empty()) refuse_write();
  return saved ? SaveResult::kSaved : SaveResult::kRefused;
}

}  // namespace gutl_pref

extern "C" {

pref_class *pref_read_values(void) {
  gutl_pref::ClassList list;
  if (gutl_pref::read_file(&list, false) != gutl_pref::ReadResult::kFailed) return list.head();
  gutl_pref::free_list(list.head());
  return nullptr;
}

int pref_write_values(pref_class *list) {
  // Every item of the list, the n-th of a name standing for the file's n-th.
  std::vector<gutl_pref::Change> changes;
  std::map<std::pair<std::string_view, std::string_view>, int> seen;
  for (pref_class *c = list; c != nullptr; c = c->next) {
    for (pref_item *i = c->items; i != nullptr; i = i->next) {
      // An item the file cannot hold is not written as a line the next
      // read would drop or misread: the list is not written.
      if (!gutl_pref::names_held(c->name, i->name)) {
        gutl_pref::refuse_write();
        return 1;
      }
      changes.push_back({c->name, i->name, seen[{c->name, i->name}]++, i->pending});
    }
  }
  std::string written;
  std::vector<size_t> refused;
  gutl_pref::SaveResult saved = gutl_pref::save_file(changes, &written, &refused);
  return saved == gutl_pref::SaveResult::kRefused || !refused.empty() ? 1 : 0;
}

}  // extern "C"
