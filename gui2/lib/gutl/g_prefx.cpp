// The preferences file ~/.xtarsel: read under a shared lock, and saved
// under an exclusive one by laying the save's changes over what the file
// holds at that moment. The new text replaces the file by a rename where
// that keeps the user's file what it was, and is written in place where a
// rename would not (a read-only home or folder, a second hard link, a file
// of another owner), keeping the old bytes whole when that write fails.
// Only a regular file is ever opened, and nothing another account put
// where others may add names (a link, a file) is read or written.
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
#include <optional>
#include <string>
#include <utility>

#include "g_pref_internal.h"
#include "gutl_msg_table.h"
#include "gutl_user.h"
#include "imsg.h"

namespace {

const char kFileName[] = ".xtarsel";

// How the file is named in a message when its home could not be looked up.
const char kFileInHome[] = "~/.xtarsel";

// How long a read or a save waits for another process's save to end.
constexpr int kLockWaitMs = 10000;

// How many times a read or a save starts again when the file it locked was
// replaced meanwhile by another process's save.
constexpr int kAttempts = 20;

// Links followed at most from ~/.xtarsel to the file.
constexpr int kMaxLinks = 40;

// The largest file read: far beyond any preferences, and a file far larger
// (a link to a log, a sparse file) is not taken into memory whole.
constexpr size_t kMaxFileSize = size_t(16) << 20;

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
// anybody may.
bool may_use(const std::string &entry, uid_t owner, bool link) {
  std::string dir = entry.substr(0, entry.rfind('/') + 1);
  struct stat st;
  if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return false;
  mode_t others = link ? (S_IWOTH | S_IWGRP) : S_IWOTH;
  return (st.st_mode & others) == 0 || owner == geteuid() || owner == st.st_uid;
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
bool locate(const std::string &path, Located *at, std::string *reason) {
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
      else if (!may_use(entry, st.st_uid, false))
        *reason = kOtherAccounts;
      else
        return true;
      return false;
    }
    if (!may_use(entry, st.st_uid, true)) {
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

// Takes the lock (LOCK_SH or LOCK_EX) on fd, waiting a bounded time for
// another process's save. False when it stays taken; true also on a file
// system that keeps no locks, where there is nothing to wait for.
bool take_lock(int fd, int kind) {
  for (int waited = 0;; waited += 10) {
    if (flock(fd, kind | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;
    if (waited >= kLockWaitMs) return false;
    struct timespec tick = {0, 10 * 1000 * 1000};
    nanosleep(&tick, nullptr);
  }
}

// Whether fd is still the file the links from path lead to: false when
// another process's save replaced it after it was opened.
bool still_the_file(int fd, const std::string &path) {
  Located at;
  std::string reason;
  return locate(path, &at, &reason) && at.exists && same_file(fd, at.st);
}

// The whole file at fd, from its start; false (errno set) when a read fails
// or the file is larger than any preferences (EFBIG).
bool read_whole(int fd, std::string *text) {
  text->clear();
  char chunk[16384];
  for (;;) {
    ssize_t n = pread(fd, chunk, sizeof chunk, off_t(text->size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (text->size() + size_t(n) > kMaxFileSize) {
      errno = EFBIG;
      return false;
    }
    text->append(chunk, size_t(n));
  }
}

bool write_whole(int fd, const std::string &text) {
  for (size_t done = 0; done < text.size();) {
    ssize_t n = pwrite(fd, text.data() + done, text.size() - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// Opens the file at path for reading under the shared lock, so that a save
// written in place is never seen half done. -1 when there is no file
// (*none set) or it may not be read (*reason saying why).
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
    // Replaced meanwhile (by another save, or by anything else): looked at
    // again.
    if (fd < 0) continue;
    if (!same_file(fd, at.st)) {
      close(fd);
      continue;
    }
    // A save that goes on past the wait is not waited for: what the file
    // holds now is read. On the last attempt a file replaced meanwhile is
    // read all the same: it is whole, only older.
    take_lock(fd, LOCK_SH);
    if (attempt + 1 == kAttempts || still_the_file(fd, path)) return fd;
    close(fd);
  }
  *reason = strerror(EAGAIN);
  return -1;
}

// Blocks the signals that would end the process while a file is written in
// place, so that it ends (if it must) with the file whole, old or new.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    for (int sync : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT, SIGSYS}) sigdelset(&all, sync);
    sigprocmask(SIG_BLOCK, &all, &old_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld &) = delete;
  SignalsHeld &operator=(const SignalsHeld &) = delete;

 private:
  sigset_t old_;
};

// How writing the new text went.
enum class Written {
  kDone,
  kChanged,  // the file no longer holds what the save read: start again
  kFailed,   // the file holds what it held (errno set)
};

// Whether the file at fd still holds text: another program (one that takes
// no lock: an editor, a shell's >>) may have written it since the save
// read it, and the save then starts again over what it holds now.
Written unchanged(int fd, const std::string &text) {
  std::string now;
  if (!read_whole(fd, &now)) return Written::kFailed;
  return now == text ? Written::kDone : Written::kChanged;
}

// Writes text over the file at fd, which holds old: its room reserved first
// and the size limit checked, so that a full disk or the limit is met
// before a byte changes; a write, cut or flush that fails after that puts
// the old bytes back. The file is cut to the size written, so that nothing
// another program wrote past it meanwhile is left as a piece of a line.
Written write_in_place(int fd, const std::string &old, const std::string &text) {
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      std::max(old.size(), text.size()) > limit.rlim_cur) {
    errno = EFBIG;
    return Written::kFailed;
  }
  if (text.size() > old.size()) {
    while (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(text.size())) != 0) {
      if (errno == EOPNOTSUPP || errno == ENOSYS) break;
      if (errno != EINTR) return Written::kFailed;
    }
  }
  SignalsHeld held;
  Written now = unchanged(fd, old);
  if (now == Written::kDone && write_whole(fd, text) && ftruncate(fd, off_t(text.size())) == 0 &&
      fsync(fd) == 0)
    return Written::kDone;
  int error = errno;
  if (now == Written::kDone && write_whole(fd, old) && ftruncate(fd, off_t(old.size())) == 0)
    fsync(fd);
  // A file system that reserved without growing the file gives the room
  // back only when it is punched out: past the file's end as it is now, for
  // another program may have written past the old end meanwhile.
  struct stat st;
  if (text.size() > old.size() && fstat(fd, &st) == 0 && size_t(st.st_size) < text.size())
    fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, st.st_size,
              off_t(text.size()) - st.st_size);
  errno = error;
  return now == Written::kChanged ? Written::kChanged : Written::kFailed;
}

// Writes text into a fresh file beside target and renames it over target
// (whose file fd holds old), with the old file's mode and group. Nothing
// is made when no file can be made there (a read-only folder): *no_room.
// Whatever ends the process meanwhile, target stays whole and the fresh
// file goes: the signals that would end it wait for the rename.
Written replace_by_rename(const std::string &target, int fd, const struct stat &st,
                          const std::string &old, const std::string &text, bool *no_room) {
  SignalsHeld held;
  std::string temp = target.substr(0, target.rfind('/') + 1) + kFileName + ".XXXXXX";
  int out = mkostemp(&temp[0], O_CLOEXEC);
  *no_room = out < 0;
  if (out < 0) return Written::kFailed;
  // The old file's group too, where this user may give it (the mode is set
  // after, as a change of group may clear its set-id bits).
  int grouped = fchown(out, uid_t(-1), st.st_gid);
  (void)grouped;
  bool ok = fchmod(out, st.st_mode & 07777) == 0 && write_whole(out, text) && fsync(out) == 0;
  if (close(out) != 0) ok = false;
  Written written = ok ? unchanged(fd, old) : Written::kFailed;
  if (written == Written::kDone && rename(temp.c_str(), target.c_str()) != 0)
    written = Written::kFailed;
  if (written != Written::kDone) {
    int error = errno;
    unlink(temp.c_str());
    errno = error;
  }
  return written;
}

// The file a save writes, opened for reading and writing (made empty when
// there is none), locked and read.
struct Held {
  int fd = -1;
  std::string target;  // its path, past any link
  struct stat st = {};
  bool made = false;    // made by this save: removed again when it fails
  bool linked = false;  // reached through a link
  std::string text;
  // While a file this save made is there, the signals that would end the
  // process wait, so that it goes again whatever happens.
  std::optional<SignalsHeld> made_held;
};

enum class Opened { kOpened, kAgain, kRefused };

// Opens and locks the file the links from path lead to, and reads it.
// kAgain when it changed meanwhile; kRefused when it must not be written
// (a read failure reported as the reader reports it, naming path).
Opened open_for_saving(const std::string &path, Held *held) {
  Located at;
  std::string reason;
  if (!locate(path, &at, &reason)) {
    report_read_failure(path.c_str(), reason.c_str(), true);
    return Opened::kRefused;
  }
  held->target = at.target;
  held->linked = at.linked;
  const char *target = held->target.c_str();
  const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  held->made = !at.exists;
  if (held->made) held->made_held.emplace();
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
      (at.exists && !same_file(held->fd, at.st)))
    return Opened::kAgain;
  // A file reached through a link is written only when it is ours, so that
  // a link never leads this user's save into another's file.
  if (held->linked && !held->made && held->st.st_uid != geteuid()) return Opened::kRefused;
  if (!take_lock(held->fd, LOCK_EX)) return Opened::kRefused;
  if (!still_the_file(held->fd, path)) return Opened::kAgain;
  if (!read_whole(held->fd, &held->text)) {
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

// Writes text where the held file is: a rename where the file is ours and
// has no other name, so that a save cut short leaves the old file; in place
// where a rename would break what the user keeps (a second hard link, a
// file of another owner) or cannot be made (a read-only folder).
Written write_held(Held *held, const std::string &text) {
  if (held->st.st_nlink == 1 && held->st.st_uid == geteuid()) {
    bool no_room = false;
    Written w = replace_by_rename(held->target, held->fd, held->st, held->text, text, &no_room);
    if (!no_room) return w;
  }
  return write_in_place(held->fd, held->text, text);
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

ReadResult read_file(ClassList *list, bool repeat) {
  std::string path;
  bool failed;
  if (!path_of_file(&path, &failed, repeat))
    return failed ? ReadResult::kFailed : ReadResult::kNoFile;
  int fd = -1;
  ReadResult opened = open_file(path, &fd, repeat);
  if (opened != ReadResult::kRead) return opened;
  std::string text;
  bool whole = read_whole(fd, &text);
  int error = errno;
  close(fd);
  // Only a file read to its end is read: what follows a failure was never
  // seen.
  if (!whole) {
    report_read_failure(path.c_str(), strerror(error), repeat);
    return ReadResult::kFailed;
  }
  g_reported.clear();
  parse_text(text, list, true);
  return ReadResult::kRead;
}

void forget_reported() { g_reported.clear(); }

void refuse_write() {
  char text[1024];
  imsg_sprintf(text, &_gutl_gutl_msg_table, GUTL_MSG_PREF_WRITE);
  imsg_prompt_proceed(IMSG_ERROR, text, IMSG_PROMPT_ACCEPT, IMSG_PROMPT_ACCEPT);
}

SaveResult save_file(const std::vector<Change> &changes, std::string *written) {
  std::string path;
  bool failed;
  // No home directory: nothing to write. A user database that cannot be
  // read is a failure (reported), never answered as a write.
  if (!path_of_file(&path, &failed, true) && !failed) return SaveResult::kNoHome;
  bool saved = false;
  for (int attempt = 0; !failed && !saved && attempt < kAttempts; ++attempt) {
    Held held;
    Opened opened = open_for_saving(path, &held);
    bool keep = false;
    if (opened == Opened::kOpened) {
      // A value its line has no room for is refused: written, it would
      // change where the reader cuts the rest of that line.
      Written w = !overlay(held.text, changes, written) ? Written::kFailed
                  : *written == held.text               ? Written::kDone
                                                        : write_held(&held, *written);
      saved = w == Written::kDone;
      // A file made only to be locked stays only when something went in.
      keep = saved && !written->empty();
      if (saved) g_reported.clear();
      failed = w == Written::kFailed;
    }
    failed = failed || opened == Opened::kRefused;
    release(&held, keep);
  }
  if (saved) return SaveResult::kSaved;
  refuse_write();
  return SaveResult::kRefused;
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
  std::map<std::pair<std::string, std::string>, int> seen;
  for (pref_class *c = list; c != nullptr; c = c->next)
    for (pref_item *i = c->items; i != nullptr; i = i->next)
      changes.push_back({c->name, i->name, seen[{c->name, i->name}]++, i->pending});
  // An item the file cannot hold is not written as a line the next read
  // would drop or misread: the list is not written.
  for (const gutl_pref::Change &change : changes) {
    if (!gutl_pref::holds(change)) {
      gutl_pref::refuse_write();
      return 1;
    }
  }
  std::string written;
  return gutl_pref::save_file(changes, &written) == gutl_pref::SaveResult::kRefused ? 1 : 0;
}

}  // extern "C"
