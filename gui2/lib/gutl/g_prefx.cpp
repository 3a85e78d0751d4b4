// The preferences file ~/.xtarsel: read under a shared lock, and saved
// under an exclusive one by laying the save's changes over what the file
// holds at that moment. The new text replaces the file by a rename where
// that keeps the user's file what it was, and is written in place where a
// rename would not (a read-only home or folder, a second hard link, a file
// of another owner), keeping the old bytes whole when that write fails.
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

// Where the links from path lead: the file's path in *target (which need
// not exist) and, when it does, its status. False (errno set) for a link
// loop or a path that cannot be looked at.
bool follow_links(const std::string &path, std::string *target, bool *exists, bool *linked,
                  struct stat *st) {
  std::string at = path;
  *linked = false;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    if (lstat(at.c_str(), st) != 0) {
      if (errno != ENOENT) return false;
      *exists = false;
      *target = at;
      return true;
    }
    if (!S_ISLNK(st->st_mode)) {
      *exists = true;
      *target = at;
      return true;
    }
    std::string to(size_t(st->st_size > 0 ? st->st_size : PATH_MAX) + 1, '\0');
    ssize_t n = readlink(at.c_str(), &to[0], to.size());
    if (n < 0) return false;
    if (size_t(n) >= to.size()) {
      errno = ENAMETOOLONG;  // it grew since the lstat
      return false;
    }
    to.resize(size_t(n));
    // A relative link is read from the folder the link is in.
    at = !to.empty() && to[0] == '/' ? to : at.substr(0, at.rfind('/') + 1) + to;
    *linked = true;
  }
  errno = ELOOP;
  return false;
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
  std::string target;
  bool exists, linked;
  struct stat now, held;
  return follow_links(path, &target, &exists, &linked, &now) && exists && fstat(fd, &held) == 0 &&
         now.st_dev == held.st_dev && now.st_ino == held.st_ino;
}

// The whole file at fd, from its start; false (errno set) when a read fails.
bool read_whole(int fd, std::string *text) {
  text->clear();
  char chunk[16384];
  for (;;) {
    ssize_t n = pread(fd, chunk, sizeof chunk, off_t(text->size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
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
// written in place is never seen half done. A FIFO, device or directory
// there is no file to read, and opening it must not block: -1 with *reason
// saying why (errno ENOENT when there is no file).
int open_for_reading(const std::string &path, const char **reason) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      *reason = strerror(errno);
      return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0)
      *reason = strerror(errno);
    else if (S_ISDIR(st.st_mode))
      *reason = strerror(EISDIR);
    else if (!S_ISREG(st.st_mode))
      *reason = "not a regular file";
    if (*reason != nullptr) {
      close(fd);
      errno = 0;
      return -1;
    }
    // A save that goes on past the wait is not waited for: what the file
    // holds now is read.
    take_lock(fd, LOCK_SH);
    if (still_the_file(fd, path)) return fd;
    close(fd);
  }
  return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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

// Writes text over the file at fd, which holds old: its room reserved first
// and the size limit checked, so that a full disk or the limit is met
// before a byte changes; a write, cut or flush that fails after that puts
// the old bytes back. False (errno set) when the file holds old again.
bool write_in_place(int fd, const std::string &old, const std::string &text) {
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      std::max(old.size(), text.size()) > limit.rlim_cur) {
    errno = EFBIG;
    return false;
  }
  if (text.size() > old.size()) {
    while (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(text.size())) != 0) {
      if (errno == EOPNOTSUPP || errno == ENOSYS) break;
      if (errno != EINTR) return false;
    }
  }
  SignalsHeld held;
  if (write_whole(fd, text) && (text.size() >= old.size() || ftruncate(fd, off_t(text.size())) == 0) &&
      fsync(fd) == 0)
    return true;
  int error = errno;
  if (write_whole(fd, old) && (text.size() <= old.size() || ftruncate(fd, off_t(old.size())) == 0))
    fsync(fd);
  // A file system that reserved without growing the file gives the room
  // back only when it is punched out.
  if (text.size() > old.size())
    fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(old.size()),
              off_t(text.size() - old.size()));
  errno = error;
  return false;
}

enum class Replaced { kDone, kNoRoom, kFailed };

// Writes text into a fresh file beside target and renames it over target,
// with the old file's mode and group. kNoRoom when no file can be made
// there (a read-only folder): then target stays untouched, as on any
// failure, and the fresh file goes.
Replaced replace_by_rename(const std::string &target, const struct stat &old,
                           const std::string &text) {
  std::string temp = target.substr(0, target.rfind('/') + 1) + kFileName + ".XXXXXX";
  int fd = mkostemp(&temp[0], O_CLOEXEC);
  if (fd < 0) return Replaced::kNoRoom;
  // The old file's group too, where this user may give it (the mode is set
  // after, as a change of group may clear its set-id bits).
  int grouped = fchown(fd, uid_t(-1), old.st_gid);
  (void)grouped;
  bool ok = fchmod(fd, old.st_mode & 07777) == 0 && write_whole(fd, text) && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok && rename(temp.c_str(), target.c_str()) == 0) return Replaced::kDone;
  unlink(temp.c_str());
  return Replaced::kFailed;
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
};

enum class Opened { kOpened, kAgain, kRefused };

// Opens and locks the file the links from path lead to, and reads it.
// kAgain when it changed meanwhile; kRefused when it must not be written
// (a read failure reported as the reader reports it, naming path).
Opened open_for_saving(const std::string &path, Held *held) {
  bool exists;
  struct stat st;
  if (!follow_links(path, &held->target, &exists, &held->linked, &st)) {
    report_read_failure(path.c_str(), strerror(errno), true);
    return Opened::kRefused;
  }
  const char *target = held->target.c_str();
  const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  held->made = !exists;
  held->fd = exists ? open(target, flags) : open(target, flags | O_CREAT | O_EXCL, 0666);
  if (held->fd < 0) {
    int error = errno;
    // Made or replaced meanwhile: look again.
    if (error == EEXIST || error == ELOOP || (exists && error == ENOENT)) return Opened::kAgain;
    // A file that reads but may not be written is only not written; one that
    // cannot even be read (a folder neither) is reported as the reader
    // reports it.
    int readable = exists && error != EISDIR ? open(target, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (readable >= 0)
      close(readable);
    else if (exists)
      report_read_failure(path.c_str(), strerror(error), true);
    return Opened::kRefused;
  }
  if (fstat(held->fd, &held->st) != 0 || !S_ISREG(held->st.st_mode)) {
    report_read_failure(path.c_str(), S_ISDIR(held->st.st_mode) ? strerror(EISDIR) : "not a regular file",
                        true);
    return Opened::kRefused;
  }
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

// Closes the file a save held; one it made goes again unless kept.
void release(Held *held, bool keep) {
  if (held->fd < 0) return;
  if (held->made && !keep && still_the_file(held->fd, held->target)) unlink(held->target.c_str());
  close(held->fd);
  held->fd = -1;
}

// Writes text where the held file is: a rename where the file is ours and
// has no other name, so that a save cut short leaves the old file; in place
// where a rename would break what the user keeps (a second hard link, a
// file of another owner) or cannot be made (a read-only folder).
bool write_held(Held *held, const std::string &text) {
  if (held->st.st_nlink == 1 && held->st.st_uid == geteuid()) {
    Replaced r = replace_by_rename(held->target, held->st, text);
    if (r != Replaced::kNoRoom) return r == Replaced::kDone;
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
  const char *reason = nullptr;
  errno = 0;
  *fd = open_for_reading(path, &reason);
  if (*fd >= 0) return ReadResult::kRead;
  if (errno == ENOENT) {
    g_reported.clear();
    return ReadResult::kNoFile;
  }
  report_read_failure(path.c_str(), reason != nullptr ? reason : strerror(errno), repeat);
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
      *written = overlay(held.text, changes);
      saved = *written == held.text || write_held(&held, *written);
      // A file made only to be locked stays only when something went in.
      keep = saved && !written->empty();
      if (saved) g_reported.clear();
      failed = !saved;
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
  std::string written;
  return gutl_pref::save_file(changes, &written) == gutl_pref::SaveResult::kRefused ? 1 : 0;
}

}  // extern "C"
