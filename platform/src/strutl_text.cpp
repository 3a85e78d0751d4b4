// strutl_ text and text-file calls of the stand-in: searching and copying
// bytes, bounded joins, whole-file writes and reads, and the response-file
// conversions (byte-preserving here).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>

#include "sim_probe.h"
#include "stg.h"
#include "strutl.h"

namespace {

// Writes all of data to fd, retrying short writes and interrupted calls.
bool write_all(int fd, const char *data, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    length -= size_t(n);
  }
  return true;
}

// All or nothing: a text that does not fit, terminator included, leaves the buffer as it was. Size
// 5 takes at most 4 characters.
int bounded_copy(const char *text, char *buffer, size_t size) {
  if (!text || !buffer || size == 0) return 1;
  size_t length = std::strlen(text);
  if (length >= size) return 1;
  std::memcpy(buffer, text, length + 1);
  return 0;
}

}  // namespace

extern "C" {

int strutl_find_str(const char *text, size_t start, const char *pattern, size_t *position_out) {
  if (!text || !pattern || !*pattern) return 0;
  size_t length = std::strlen(text);
  // A start equal to the length is allowed, as it points at the terminator and finds nothing; one
  // beyond it would search outside the text.
  if (start > length) return 0;
  const char *hit = std::strstr(text + start, pattern);
  if (!hit) return 0;
  // The position counts from the beginning of text, not from start.
  if (position_out) *position_out = size_t(hit - text);
  return 1;
}

// Writes no terminator and checks no limit; the caller keeps track of the room left.
void strutl_cpy_and_advance(char **cursor, const char *source, size_t length) {
  if (length == 0) return;
  std::memcpy(*cursor, source, length);
  *cursor += length;
}

// Needs length + 1 bytes at the destination and length readable bytes at the source, as it does
// not stop at a NUL.
void strutl_ncpy(char *destination, const char *source, size_t length) {
  if (length > 0) std::memcpy(destination, source, length);
  destination[length] = '\0';
}

// The count must match the number of const char * arguments that follow, since va_arg cannot
// detect a shortage.
int strutl_concat(char *buffer, size_t size, int count, ...) {
  if (!buffer || size == 0) return 1;
  va_list ap;
  va_start(ap, count);
  size_t used = 0;
  int result = 0;
  for (int i = 0; i < count; ++i) {
    const char *part = va_arg(ap, const char *);
    size_t length = part ? std::strlen(part) : 0;
    // Equality fails too, which keeps a byte for the terminator and keeps used below size, so the
    // subtraction cannot wrap. With size 6, "ab" and "cd" fit, but a further "ef" finds 2 bytes
    // left and fails.
    if (length >= size - used) {
      result = 1;
      break;
    }
    std::memcpy(buffer + used, part, length);
    used += length;
  }
  va_end(ap);
  // A failed join leaves an empty string, not the parts copied so far.
  buffer[result ? 0 : used] = '\0';
  return result;
}

int strutl_write(const char *text, const char *path, int flags, int mode) {
  if (!text || !path || !*path) return 1;
  int oflags = O_WRONLY | O_CREAT | O_CLOEXEC;
  // Exclusive mode fails when the path already exists, a symbolic link included; otherwise an
  // existing file is emptied first.
  oflags |= (flags & STRUTL_WRITE_EXCLUSIVE) ? (O_EXCL | O_NOFOLLOW) : O_TRUNC;
  int fd = ::open(path, oflags, mode ? mode : 0666);
  if (fd < 0) return 1;
  bool ok = write_all(fd, text, std::strlen(text));
  // Some file systems report a failed write only at close, so that counts as failure as well. The
  // partly written file is not removed.
  if (::close(fd) != 0) ok = false;
  return ok ? 0 : 1;
}

char *strutl_read(int area, const char *path, int flags, int, int) {
  sim_probe::record(__func__, {sim_probe::arg(path), sim_probe::arg(flags)});
  // A planned failure gives its code as the error number when it is one.
  if (int code = sim_probe::fault(__func__)) {
    // Codes outside 1 to 4095 become EIO.
    errno = code > 0 && code < 4096 ? code : EIO;
    return nullptr;
  }
  if (!path || area == 0) return nullptr;
  int oflags = O_RDONLY | O_CLOEXEC;
  // Non-blocking open keeps a planted FIFO from hanging the reader.
  if (flags & STRUTL_READ_OWN_REGULAR) oflags |= O_NOFOLLOW | O_NONBLOCK;
  int fd = ::open(path, oflags);
  if (fd < 0) return nullptr;
  struct stat st;
  // Type and owner are taken from the open descriptor, so they describe the very file that is read
  // below, whatever happens to the path.
  if (::fstat(fd, &st) != 0 ||
      ((flags & STRUTL_READ_OWN_REGULAR) && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()))) {
    ::close(fd);
    return nullptr;
  }
  std::string data;
  char chunk[8192];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    data.append(chunk, size_t(n));
  }
  ::close(fd);
  if (!ok) return nullptr;
  // The copy ends at the first NUL byte of the file and belongs to the area. An empty file gives
  // an empty string, so null means failure.
  return stg_area_strdup(area, data.c_str());
}

int strutl_extract_head(const char *text, char *buffer, size_t size) {
  return bounded_copy(text, buffer, size);
}

int strutl_extract_tail(const char *text, char *buffer, size_t size) {
  return bounded_copy(text, buffer, size);
}

}  // extern "C"
