// The preferences file ~/.xtarsel: read without waiting for any save, and
// saved by laying the save's changes over what the file holds at that
// moment, in the home's turn (the home owner's lock, ~/.xtarsel.lock,
// whoever saves), so that every tool saving there takes turns and no other
// account can stop them. The new text replaces the file by a rename, the
// new file carrying everything the old one does beside its bytes, and is
// written in place where a rename would not keep the file what it was (a
// second hard link, an owner or an ACL a new file cannot be given) or
// cannot be made (a read-only home or folder, a full disk for a change
// that fits in the file's own room), keeping the old bytes whole when
// that write fails. Every way checks, just before it writes, that the name
// still leads to the file read and that it holds what was read. Only a
// regular file is ever opened, and nothing another account put where
// others may add names (a link, a file) is read or written.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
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

// How long a save waits for the file's own lock held by one that may only
// read the file, where the home's lock cannot be had (another account's
// file at its name): such an account delays a save by this much at most.
constexpr int kFileLockWaitMs = 30000;

// How long after the change that emptied it a save waits for an empty file
// to change: a program that rewrites it in place without a lock (a shell's
// >, a script) empties it first, and may pause before it writes it back.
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

// The lock beside ~/.xtarsel that the home's saves take turns on.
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

// Whether two statuses are of the same file as it was at both moments, as
// far as its status tells: device, inode, size, and the times of its last
// change and write to the nanosecond (as fine as the file system keeps
// them). A status left zero (not known) matches none.
bool same_identity(const struct stat &a, const struct stat &b) {
  return a.st_ino != 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The hash a Look keeps of a text.
size_t text_hash(const std::string &text) { return std::hash<std::string>{}(text); }

// Now, on the clock the file system's times come from.
struct timespec now() {
  struct timespec at;
  clock_gettime(CLOCK_REALTIME, &at);
  return at;
}

// Nanoseconds from a to b.
long long ns_between(const struct timespec &a, const struct timespec &b) {
  return (b.tv_sec - a.tv_sec) * 1000000000LL + (b.tv_nsec - a.tv_nsec);
}

// The granule of a file's times: a file system that keeps whole seconds
// (or FAT's two), else the clock tick the kernel stamps them with.
long long granule_ns(const struct stat &st) {
  return st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0 ? 2000000000LL : 10000000LL;
}

// The file's last change, as its times tell.
const struct timespec &last_change(const struct stat &st) {
  return ns_between(st.st_mtim, st.st_ctim) >= 0 ? st.st_ctim : st.st_mtim;
}

// Whether a status taken at `at` cannot tell a later write in the same
// granule, at the same size, from none.
bool racy(const struct stat &st, const struct timespec &at) {
  return ns_between(last_change(st), at) < granule_ns(st);
}

// Whether the file was changed within ms of now (and its granule).
bool changed_within(const struct stat &st, long long ms) {
  return ns_between(last_change(st), now()) < ms * 1000000LL + granule_ns(st);
}

// The home's turn a save takes, one kind at a time:
// - kHome: the home owner's lock file, for every account that saves there
//   (root with the owner's HOME takes the owner's own), so that the home's
//   saves take turns in the kernel's queue however long each takes;
// - kFile: the file's own record lock alone, where the home's lock cannot
//   be had (a read-only home without one, something of another account's
//   by its name, an account that is not the home's owner);
// - kNone: a home whose file system keeps no locks: the saves go as the
//   first tools' did, each guarded only by its last look.
// A save of either of the first two kinds holds the file's record lock for
// writing from its read to its end, so that saves of the two kinds (the
// owner's, and an account's that may write the owner's file) take turns
// on the file too.
class Turn {
 public:
  enum Kind { kHome, kFile, kNone };

  // 0, or why the save must not go on (reported by the caller).
  int take(const std::string &path) {
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    struct stat home;
    owner_ = geteuid();
    group_ = getegid();
    if (stat(folder.empty() ? "." : folder.c_str(), &home) == 0 && owner_ == 0 && home.st_uid != 0) {
      owner_ = home.st_uid;
      group_ = home.st_gid;
    }
    bool unusable = false;
    int error = lock_.take(lock_path(path), LOCK_EX, true, owner_, &unusable);
    kind_ = error == 0 ? kHome : error == userfile::kNoLocks ? kNone : kFile;
    return error == 0 || error == userfile::kNoLocks || unusable ? 0 : error;
  }

  // Takes the file's record lock for writing: 0, or why not. Held for
  // writing, it is a save's (only a descriptor open for writing takes
  // that), of the user's or of an account that may write the file anyway:
  // waited for in the kernel's queue to its end, whatever the file's mode,
  // with the signals that end the process let through (`held`, when the
  // save holds them). Held only for reading, by an account that may read
  // the file: it delays a save on the file's lock kFileLockWaitMs at
  // most, one in the home's turn not at all.
  int on_file(int fd, userfile::SignalsHeld *held) const {
    if (kind_ == kNone) return 0;
    for (;;) {
      int error = userfile::record_lock(fd, LOCK_EX, 0);
      if (error == EWOULDBLOCK && userfile::record_locked_for_writing(fd)) {
        auto wait = [fd] { return userfile::record_lock(fd, LOCK_EX, -1); };
        error = held != nullptr ? held->waiting(wait, nullptr) : wait();
      } else if (error == EWOULDBLOCK && kind_ == kFile) {
        error = userfile::record_lock(fd, LOCK_EX, kFileLockWaitMs);
        if (error == ETIMEDOUT && userfile::record_locked_for_writing(fd)) continue;
      }
      return error == EWOULDBLOCK || error == ETIMEDOUT || error == userfile::kNoLocks ? 0 : error;
    }
  }

  Kind kind() const { return kind_; }
  // Whose a file the save makes is: the home owner's.
  uid_t owner() const { return owner_; }
  gid_t group() const { return group_; }

 private:
  userfile::PrivateLock lock_;
  Kind kind_ = kNone;
  uid_t owner_ = 0;
  gid_t group_ = 0;
};

// How a save has its file, step by step: located (maybe through a link),
// opened (or made, empty, for the save alone), read.
struct Held {
  enum class Source { kThere, kMade };
  Source source = Source::kThere;
  int fd = -1;
  std::string path;    // ~/.xtarsel
  std::string target;  // its path, past any link
  bool linked = false;
  struct stat st = {};  // as opened
  std::string text;     // as read
  gutl_pref::Look read;  // the file as read: its status taken after the read
  struct stat as_written = {};
  // While a file this save made is there, the signals that would end the
  // process wait, so that it goes again whatever happens.
  std::unique_ptr<userfile::SignalsHeld> made_held;
  bool made() const { return source == Source::kMade; }
};

enum class Opened { kOpened, kAgain, kRefused };

// A file found empty that was changed a moment ago may be one a program
// that takes no lock is rewriting in place (cut, flushed, written back): a
// save never takes it as its base while it may fill again. It waits for
// the file to change (kAgain: the save starts again over what it holds),
// until kEmptiedWaitMs after the change that emptied it (kOpened: the file
// is empty indeed). kRefused, errno set, when the file cannot be watched.
Opened settle_if_emptied(const Held &held) {
  if (!held.text.empty() || held.made() || !changed_within(held.read.id, kEmptiedWaitMs))
    return Opened::kOpened;
  int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0) return Opened::kRefused;
  Opened opened = Opened::kAgain;
  if (inotify_add_watch(watch, held.target.c_str(),
                        IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF) <
      0) {
    opened = Opened::kRefused;
  } else {
    // Looked at again once watched: a change before the watch shows here.
    struct stat st;
    if (fstat(held.fd, &st) == 0 && same_identity(st, held.read.id)) {
      const long long left =
          (kEmptiedWaitMs * 1000000LL + granule_ns(st) - ns_between(last_change(st), now())) /
          1000000LL;
      struct pollfd ready = {watch, POLLIN, 0};
      if (left > 0 && poll(&ready, 1, int(std::min(left, (long long)kEmptiedWaitMs))) == 0)
        opened = Opened::kOpened;
      else if (left <= 0)
        opened = Opened::kOpened;
    }
  }
  close(watch);
  return opened;
}

// Whether the file at fd (status now) still holds what the save read.
// The status settles it where the read's look was not racy; else the text.
int unchanged(int fd, const Held &held, const struct stat &now_st) {
  if (same_identity(now_st, held.read.id) && !held.read.racy) return 0;
  std::string there;
  if (!read_whole(fd, &there, size_t(now_st.st_size))) return errno;
  return there == held.text ? 0 : EAGAIN;
}

// The last look before a save writes: the name ~/.xtarsel still leads to
// the file the save read (whichever way it writes, so that no save writes
// into a file its name no longer leads to), and the file holds what it
// held. 0, or EAGAIN: the save starts again over what is there now.
int still_as_read(const Held &held) {
  struct stat st, there;
  if (fstat(held.fd, &st) != 0) return errno;
  if (held.linked ? !still_the_file(held.fd, held.path)
                  : lstat(held.path.c_str(), &there) != 0 || there.st_dev != st.st_dev ||
                        there.st_ino != st.st_ino)
    return EAGAIN;
  return unchanged(held.fd, held, st);
}

// Opens the file the links from path lead to (made, the home owner's, when
// there is none), takes its lock where that is the turn, and reads it.
// kAgain when it changed meanwhile; kRefused when it must not be written
// (a read failure reported as the reader reports it, naming path).
Opened open_for_saving(const std::string &path, const Turn &turn, Held *held) {
  Located at;
  std::string reason;
  if (!locate(path, &at, &reason)) {
    report_read_failure(path.c_str(), reason.c_str(), true);
    return Opened::kRefused;
  }
  held->path = path;
  held->target = at.target;
  held->linked = at.linked;
  const char *target = held->target.c_str();
  const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  // A save for another account (root with its HOME) makes nothing where a
  // link leads: that account's link may name a place only root may write.
  const bool for_other = turn.owner() != geteuid();
  if (!at.exists && at.linked && for_other) return Opened::kRefused;
  if (!at.exists) {
    held->source = Held::Source::kMade;
    held->made_held.reset(new userfile::SignalsHeld);
  }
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
  // A file made in another account's home is that account's.
  if (held->made() && turn.owner() != geteuid() &&
      fchown(held->fd, turn.owner(), turn.group()) != 0)
    return Opened::kRefused;
  if (fstat(held->fd, &held->st) != 0 || !S_ISREG(held->st.st_mode) ||
      (at.exists && (held->st.st_dev != at.st.st_dev || held->st.st_ino != at.st.st_ino)))
    return Opened::kAgain;
  // A file reached through a link, or (for another account) one with a
  // second name, is written only when it is the home owner's, so that a
  // link never leads a save into another's file, and root's save for the
  // owner never into one the owner could not write.
  if (!held->made() && (held->linked || (for_other && held->st.st_nlink > 1)) &&
      held->st.st_uid != turn.owner())
    return Opened::kRefused;
  // Never more than a read takes, found from its size before a byte is read.
  if (size_t(held->st.st_size) > kMaxFileSize) {
    report_read_failure(path.c_str(), strerror(EFBIG), true);
    return Opened::kRefused;
  }
  if (turn.on_file(held->fd, held->made_held.get()) != 0) return Opened::kRefused;
  // The turn may have been waited for: the name looked at again.
  if (!still_the_file(held->fd, path)) return Opened::kAgain;
  bool read = read_whole(held->fd, &held->text, size_t(held->st.st_size)) &&
              fstat(held->fd, &held->read.id) == 0;
  held->read.at = now();
  held->read.racy = racy(held->read.id, held->read.at);
  Opened opened = read ? settle_if_emptied(*held) : Opened::kRefused;
  if (opened == Opened::kRefused) report_read_failure(path.c_str(), strerror(errno), true);
  return opened;
}

// Closes the file a save held; one it made goes again unless kept (or
// written meanwhile by another program).
void release(Held *held, bool keep) {
  if (held->fd >= 0) {
    struct stat st;
    if (held->made() && !keep && fstat(held->fd, &st) == 0 && st.st_size == 0 &&
        still_the_file(held->fd, held->target))
      unlink(held->target.c_str());
    close(held->fd);
    held->fd = -1;
  }
  held->made_held.reset();
}

// Writes text into a new file beside the held one and renames it over it,
// the new file carrying everything the old one does beside its bytes.
// *in_place when that cannot be (the new file cannot be made, given the
// old one's access, or written on a full disk): the caller then writes in
// place. EAGAIN when the file changed meanwhile.
int replace_by_rename(Held *held, const std::string &text, bool *in_place) {
  userfile::Replacement how;
  how.keep_access = true;
  how.like = held->fd;
  how.ready = [held] { return still_as_read(*held); };
  how.placed = &held->as_written;
  userfile::Step step = userfile::Step::kMake;
  int error = userfile::replace(held->target, text.data(), text.size(), how, &step);
  *in_place = error != 0 && (step == userfile::Step::kMake || step == userfile::Step::kAccess ||
                             error == ENOSPC || error == EDQUOT);
  return error;
}

// Writes text where the held file is: a rename where the file has no other
// name, so that a save cut short leaves the old file; in place where a
// rename would break what the user keeps (a second hard link) or cannot be
// made (a read-only folder, an owner or an ACL a new file cannot be given,
// a full disk for a text that fits in the file's own room). In place, the
// file's record lock is held for writing meanwhile, so that a read can
// tell it was under way.
int write_held(Held *held, const std::string &text) {
  if (held->st.st_nlink == 1) {
    bool in_place = false;
    int error = replace_by_rename(held, text, &in_place);
    if (!in_place) return error;
  }
  // Given back as the save lets the file go.
  userfile::record_lock(held->fd, LOCK_EX, 0);
  userfile::InPlace how;
  how.ready = [held] { return still_as_read(*held); };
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

// The look a caller keeps of a file: left, or read, at the status st.
Look look_at(const std::string &path, const struct stat &st, const std::string &text) {
  Look look;
  look.id = st;
  look.at = now();
  look.racy = racy(st, look.at);
  look.hash = text_hash(text);
  look.path = path;
  return look;
}

}  // namespace

bool still_as_looked(Look *look) {
  struct stat st;
  if (stat(look->path.c_str(), &st) != 0 || !same_identity(st, look->id)) return false;
  if (!look->racy) return true;
  // Racy: read again (nothing reads past the size it had).
  int fd = open(look->path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  std::string text;
  struct timespec at = now();
  struct stat opened;
  bool same = fstat(fd, &opened) == 0 && same_identity(opened, st) &&
              read_whole(fd, &text, size_t(st.st_size)) && text_hash(text) == look->hash;
  close(fd);
  // Looked at a granule after the last change: a later write shows in the
  // status.
  if (same && !racy(st, at)) look->racy = false;
  return same;
}

ReadResult read_file(ClassList *list, bool repeat, bool report, Look *look, bool *in_flux) {
  std::string path;
  bool failed;
  if (!path_of_file(&path, &failed, repeat))
    return failed ? ReadResult::kFailed : ReadResult::kNoFile;
  int fd = -1;
  ReadResult opened = open_file(path, &fd, repeat);
  if (opened != ReadResult::kRead) return opened;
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
  // A save writing it in place meanwhile (its record lock held for
  // writing, or the file changed under the read): read again later.
  struct stat after;
  bool flux = whole && (userfile::record_locked_for_writing(fd) || fstat(fd, &after) != 0 ||
                        !same_identity(st, after));
  close(fd);
  // Only a file read to its end is read: what follows a failure was never
  // seen.
  if (!whole) {
    report_read_failure(path.c_str(), strerror(error), repeat);
    return ReadResult::kFailed;
  }
  g_reported.clear();
  parse_text(text, list, report);
  if (look != nullptr) *look = look_at(path, st, text);
  if (in_flux != nullptr) *in_flux = flux;
  return ReadResult::kRead;
}

void forget_reported() { g_reported.clear(); }

void refuse_write() {
  char text[1024];
  imsg_sprintf(text, &_gutl_gutl_msg_table, GUTL_MSG_PREF_WRITE);
  imsg_prompt_proceed(IMSG_ERROR, text, IMSG_PROMPT_ACCEPT, IMSG_PROMPT_ACCEPT);
}

SaveResult save_file(const std::vector<Change> &changes, std::string *written,
                     std::vector<size_t> *refused, Look *read, Look *left) {
  std::string path;
  bool failed;
  // No home directory: nothing to write. A user database that cannot be
  // read is a failure (reported), never answered as a write.
  if (!path_of_file(&path, &failed, true) && !failed) return SaveResult::kNoHome;
  bool saved = false;
  {
    // Given back before the refusal's prompt, which waits for the user:
    // the user's other tools save and read on meanwhile.
    Turn turn;
    if (!failed) failed = turn.take(path) != 0;
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int attempt = 0; !failed && !saved && (attempt == 0 || ms_since(start) <= kChangedWaitMs);
         ++attempt) {
      Held held;
      Opened opened = open_for_saving(path, turn, &held);
      bool keep = false;
      int error = 0;
      if (opened == Opened::kOpened) {
        overlay(held.text, changes, written, refused);
        // Never a file the next read would refuse, nor one the process may
        // not make: found before a byte is written.
        // (The process's own size limit is met by the write itself.)
        error = written->size() > kMaxFileSize ? EFBIG : 0;
        if (error == 0 && *written != held.text) error = write_held(&held, *written);
        // The file as the save left it, for the caller's table: unwritten,
        // the file as read.
        if (error == 0) {
          if (read != nullptr) {
            *read = held.read;
            read->hash = text_hash(held.text);
            read->path = path;
          }
          if (left != nullptr) {
            if (*written == held.text && fstat(held.fd, &held.as_written) != 0)
              held.as_written = {};
            *left = look_at(path, held.as_written, *written);
          }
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
