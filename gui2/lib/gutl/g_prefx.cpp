// The preferences file ~/.xtarsel: read into a list of classes, and written
// whole through a temporary file beside it, so that a failed or interrupted
// write leaves the old file as it was.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "g_pref_internal.h"
#include "gutl_msg_table.h"
#include "gutl_user.h"
#include "imsg.h"

namespace {

const char kFileName[] = ".xtarsel";

// How the file is named in a message when its home could not be looked up.
const char kFileInHome[] = "~/.xtarsel";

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

// Where the new file goes: the path itself, or for a symbolic link the file
// it names, which must be a regular file of ours. False when the write must
// not go ahead.
bool write_target(const std::string &path, std::string *target, struct stat *old,
                  bool *exists) {
  struct stat st;
  *target = path;
  *exists = false;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISLNK(st.st_mode)) {
    char *resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return false;
    *target = resolved;
    free(resolved);
    if (stat(target->c_str(), &st) != 0 || st.st_uid != geteuid()) return false;
  }
  if (!S_ISREG(st.st_mode)) return false;
  *old = st;
  *exists = true;
  return true;
}

// The file for reading. A FIFO, device or directory there is no file to
// read, and opening it must not block: null with *reason saying why.
FILE *open_regular(const std::string &path, const char **reason) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *reason = strerror(errno);
    return nullptr;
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
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE *f = fdopen(fd, "r");
  if (f == nullptr) {
    *reason = strerror(errno);
    close(fd);
  }
  return f;
}

bool write_items(FILE *f, pref_class *list) {
  for (pref_class *c = list; c != nullptr; c = c->next) {
    for (pref_item *i = c->items; i != nullptr; i = i->next) {
      char value[16];
      pref_convert_to_str(i->pending, value);
      if (fprintf(f, "%s.%s: %s\n", c->name, i->name, value) < 0) return false;
    }
  }
  return true;
}

// Writes the list into a fresh file beside target and renames it over
// target, with the old file's mode and group; on any failure the fresh
// file goes and target stays untouched.
bool replace_file(const std::string &target, const struct stat *old, bool exists,
                  pref_class *list) {
  size_t slash = target.rfind('/');
  std::string temp = target.substr(0, slash + 1) + kFileName + ".XXXXXX";
  int fd = mkostemp(&temp[0], O_CLOEXEC);
  if (fd < 0) return false;
  mode_t mode;
  if (exists) {
    mode = old->st_mode & 07777;
    // The old file's group too, where this user may give it (the mode is
    // set after, as a change of group may clear its set-id bits).
    int grouped = fchown(fd, uid_t(-1), old->st_gid);
    (void)grouped;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  FILE *f = fchmod(fd, mode) == 0 ? fdopen(fd, "w") : nullptr;
  if (f == nullptr) {
    close(fd);
    unlink(temp.c_str());
    return false;
  }
  bool ok = write_items(f, list) && fflush(f) == 0 && fsync(fileno(f)) == 0;
  if (fclose(f) != 0) ok = false;
  if (ok && rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace

namespace gutl_pref {

namespace {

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

// Opens the file at path for reading into *f: kNoFile when there is none
// there; kFailed, reported, when the directory or the file cannot be read,
// for only a missing file means no preferences.
ReadResult open_file(const std::string &path, FILE **f, bool repeat) {
  const char *reason = nullptr;
  errno = 0;
  *f = open_regular(path, &reason);
  if (*f != nullptr) return ReadResult::kRead;
  if (errno == ENOENT) {
    g_reported.clear();
    return ReadResult::kNoFile;
  }
  report_read_failure(path.c_str(), reason, repeat);
  return ReadResult::kFailed;
}

// Closes a file read to its end: kFailed, reported, when a read failed on
// the way, for what follows the failure was never seen.
ReadResult close_file(const std::string &path, FILE *f, bool repeat) {
  int error = ferror(f) ? (errno != 0 ? errno : EIO) : 0;
  fclose(f);
  if (error == 0) {
    g_reported.clear();
    return ReadResult::kRead;
  }
  report_read_failure(path.c_str(), strerror(error), repeat);
  return ReadResult::kFailed;
}

// Whether the file at path, which a write would replace, reads whole (or is
// not there): what cannot be read is never replaced, whoever built the list
// written.
bool replaceable(const std::string &path) {
  FILE *f = nullptr;
  ReadResult opened = open_file(path, &f, true);
  if (opened != ReadResult::kRead) return opened == ReadResult::kNoFile;
  char chunk[4096];
  while (fread(chunk, 1, sizeof chunk, f) == sizeof chunk) {
  }
  return close_file(path, f, true) == ReadResult::kRead;
}

}  // namespace

ReadResult read_file(ClassList *list, bool repeat) {
  std::string path;
  bool failed;
  if (!path_of_file(&path, &failed, repeat))
    return failed ? ReadResult::kFailed : ReadResult::kNoFile;
  FILE *f = nullptr;
  ReadResult opened = open_file(path, &f, repeat);
  if (opened != ReadResult::kRead) return opened;
  char line[1024];
  int number = 0;
  // 1022 characters at a time; the rest of a longer line reads as the next.
  while (fgets(line, 1023, f) != nullptr) {
    ++number;
    char *class_name, *item_name;
    int value;
    if (!parse_line(line, &class_name, &item_name, &value)) {
      imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_PREF_PARSE, number, line);
      continue;
    }
    list->add_item(list->find_or_add_class(class_name), item_name, value);
  }
  return close_file(path, f, repeat);
}

void forget_reported() { g_reported.clear(); }

void refuse_write() {
  char text[1024];
  imsg_sprintf(text, &_gutl_gutl_msg_table, GUTL_MSG_PREF_WRITE);
  imsg_prompt_proceed(IMSG_ERROR, text, IMSG_PROMPT_ACCEPT, IMSG_PROMPT_ACCEPT);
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
  std::string path;
  bool failed;
  // No home directory: nothing to write. A user database or a file that
  // cannot be read is a failure (reported), never answered as a write, and
  // the file stays as it was.
  if (!gutl_pref::path_of_file(&path, &failed, true) && !failed) return 0;
  if (failed || !gutl_pref::replaceable(path)) {
    gutl_pref::refuse_write();
    return 1;
  }
  std::string target;
  struct stat old = {};
  bool exists = false;
  if (write_target(path, &target, &old, &exists) && replace_file(target, &old, exists, list))
    return 0;
  gutl_pref::refuse_write();
  return 1;
}

}  // extern "C"
