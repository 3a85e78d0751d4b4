// querant: where the answer may go. The path is walked a name at a time and
// every link on it followed or refused before anything is opened for
// writing; what the walk finds is a Place, which outfile_open.cpp writes.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "querant.h"

namespace outfile {

// A descriptor closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd &&other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd &operator=(Fd &&other) noexcept {
    if (this != &other) {
      reset(other.fd_);
      other.fd_ = -1;
    }
    return *this;
  }
  Fd(const Fd &) = delete;
  Fd &operator=(const Fd &) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// How the answer reaches the place.
enum class Way {
  kDescriptor,  // a descriptor this process holds: written through it
  kKernelLink,  // a /proc link to another process's pipe or socket: opened by the kernel
  kNew,         // nothing there yet: a new file renamed into place
  kReplace,     // the caller's own regular file with one link: a new file renamed over it
  kInPlace,     // anything else that exists: written where it is
};

// Where the answer goes: an entry of a directory held open, every link on
// the way to it already followed or refused, so that nothing renamed or
// planted meanwhile can turn the path elsewhere.
struct Place {
  Way way = Way::kNew;
  Fd dir;               // the directory the entry is in
  std::string name;     // the entry (the link itself for kKernelLink)
  int fd = -1;          // kDescriptor
  struct stat st = {};  // what was there (kDescriptor, kReplace, kInPlace)
};

// Which step failed, for the line that says so: a position of the message
// table, and the component refused as another account's.
struct Failure {
  int position = PROMPT_MSG_OPEN_OUTFILE;
  std::string component;
};

inline int failed_at(Failure *failure, int position, int error) {
  failure->position = position;
  return error;
}

// EACCES for an entry another account may have put in place, or (with
// PROMPT_MSG_LINKED_OUTFILE) a file with a second link there.
inline int refused(Failure *failure, const std::string &component,
            int position = PROMPT_MSG_FOREIGN_OUTFILE) {
  failure->component = component;
  return failed_at(failure, position, EACCES);
}

// A password reaches only its reader: a pipe or FIFO, a terminal, or a

inline bool private_place(const struct stat &st, int fd) {
  if (S_ISFIFO(st.st_mode)) return true;
  if (S_ISREG(st.st_mode)) return st.st_uid == geteuid();
  return S_ISCHR(st.st_mode) && fd >= 0 && isatty(fd);
}

// The place the path leads to, with every rule of the walk kept: 0, or an
// errno value for a place the rules refuse (*failure saying which step).
int find_place(const char *path, bool private_answer, Place *place, Failure *failure);

}  // namespace outfile
