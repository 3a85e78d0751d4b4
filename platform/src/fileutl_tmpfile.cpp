// fileutl_ temporary files: made exclusively inside a private directory of
// the process, so that a name handed on cannot be replaced by another user.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fileutl.h"
#include "sim_probe.h"
#include "sim_test_files.h"

namespace {

// Creates temporary files with unique names and hands back an open stream plus the name, by
// default inside a directory that only this user can enter. One shared state remembers that
// directory and the base it was made under; a request without its own directory rechecks both and
// makes a new one when either no longer fits. Test hooks can change the base, record calls, and
// inject an error at creation or at the close of the stream.
struct TmpState {
  std::optional<std::string> base_setting;
  std::string base;  // the base the directory below was made under
  std::string dir;
};

TmpState& tmp_state() {
  static auto* s = new TmpState;  // outlives every unit's statics
  return *s;
}

struct TmpHooks {
  // A reset drops only the base setting; the directory stays until private_dir next finds that its
  // base differs.
  TmpHooks() { sim_probe::on_reset([] { tmp_state().base_setting.reset(); }); }
} tmp_hooks;

std::string current_base() {
  if (tmp_state().base_setting) return *tmp_state().base_setting;
  const char* tmp = std::getenv("TMPDIR");
  return (tmp && *tmp) ? tmp : "/tmp";
}

// Ours alone: a real directory (not a link), owned by us, mode 0700.
bool still_private(const std::string& dir) {
  struct stat st;
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 0777) == 0700;
}

const char* private_dir() {
  TmpState& s = tmp_state();
  std::string base = current_base();
  // Checked on each call, as the directory may have been removed or the base changed since. The
  // returned pointer refers to s.dir and is good only until the directory is replaced.
  if (!s.dir.empty() && s.base == base && still_private(s.dir)) return s.dir.c_str();
  std::string templ = base + "/velo-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return nullptr;  // mkdtemp makes it 0700
  // An empty private directory goes with the process.
  static const bool cleanup = std::atexit([] {
    // Reads the state at exit, so one registration covers whichever directory is current then.
    if (!tmp_state().dir.empty()) ::rmdir(tmp_state().dir.c_str());
  }) == 0;
  (void)cleanup;
  // rmdir removes only an empty directory, so files still in the old one keep it in place.
  if (!s.dir.empty()) ::rmdir(s.dir.c_str());
  s.base = base;
  s.dir = buf.data();
  return s.dir.c_str();
}

// A stream over fd whose close fails with errno err once the descriptor is
// closed: what the written data met stays unseen until then.
struct FailingClose {
  int fd;
  int err;
};

FILE* failing_close_stream(int fd, int err, const char* mode) {
  cookie_io_functions_t io;
  io.read = [](void* c, char* buf, size_t n) -> ssize_t {
    return ::read(static_cast<FailingClose*>(c)->fd, buf, n);
  };
  io.write = [](void* c, const char* buf, size_t n) -> ssize_t {
    ssize_t done = ::write(static_cast<FailingClose*>(c)->fd, buf, n);
    // A cookie write reports an error as 0; the interface does not allow a negative count.
    return done < 0 ? 0 : done;
  };
  io.seek = [](void* c, off64_t* offset, int whence) -> int {
    off64_t at = ::lseek64(static_cast<FailingClose*>(c)->fd, *offset, whence);
    if (at < 0) return -1;
    *offset = at;
    return 0;
  };
  io.close = [](void* c) -> int {
    FailingClose* f = static_cast<FailingClose*>(c);
    ::close(f->fd);
    errno = f->err;
    delete f;
    return -1;
  };
  // The stream owns the cookie and its close frees it; when no stream is made, fd stays with the
  // caller to close.
  FailingClose* cookie = new FailingClose{fd, err};
  FILE* stream = ::fopencookie(cookie, mode, io);
  if (!stream) delete cookie;
  return stream;
}

FILE* make(const char* call, const char* dir, const char* prefix, const char* ext, char* buffer,
           size_t size, const char* mode) {
  sim_probe::record(call, {sim_probe::arg(dir), sim_probe::arg(prefix), sim_probe::arg(ext)});
  if (!buffer || size == 0) {
    errno = EINVAL;
    return nullptr;
  }
  // Cleared early so that each failure below leaves an empty name.
  buffer[0] = '\0';
  if (int code = sim_probe::fault(call)) {
    errno = code > 0 && code < 4096 ? code : EIO;
    return nullptr;
  }
  std::string directory;
  if (dir && *dir) {
    directory = dir;
  } else {
    const char* p = private_dir();
    if (!p) return nullptr;
    directory = p;
  }
  std::string suffix = (ext && *ext) ? std::string(".") + ext : std::string();
  std::string name = directory + "/" + (prefix ? prefix : "") + "XXXXXX" + suffix;
  // An equal length is refused too, since the terminator needs a byte. Testing before the file is
  // made leaves nothing to remove.
  if (name.size() >= size) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  std::vector<char> templ(name.begin(), name.end());
  templ.push_back('\0');
  // mkstemps fills the six X and leaves the suffix alone, so it needs the suffix length with the
  // dot: ext txt gives 4.
  int fd = ::mkstemps(templ.data(), int(suffix.size()));
  if (fd < 0) return nullptr;
  int close_error = sim_probe::fault(sim_test::kTmpfileClose);
  if (close_error && (close_error < 0 || close_error >= 4096)) close_error = EIO;
  FILE* stream = close_error ? failing_close_stream(fd, close_error, mode) : ::fdopen(fd, mode);
  if (!stream) {
    int saved = errno;
    ::close(fd);
    ::unlink(templ.data());
    errno = saved;
    return nullptr;
  }
  std::memcpy(buffer, templ.data(), templ.size());
  return stream;
}

}  // namespace

namespace sim_test {

void set_tmp_base(const std::optional<std::string>& path) { tmp_state().base_setting = path; }

std::string tmp_dir() {
  const char* p = private_dir();
  return p ? p : "";
}

std::vector<std::string> tmp_files() {
  std::vector<std::string> names;
  // Asking for the directory makes it when there is none yet, so a first call lists an empty one.
  std::string dir = tmp_dir();
  if (dir.empty()) return names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (struct dirent* e = ::readdir(d)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.push_back(e->d_name);
    }
    ::closedir(d);
  }
  return names;
}

}  // namespace sim_test

extern "C" {

FILE* fileutl_tmpfile_ext_binary(const char* dir, const char* prefix, const char* ext,
                                 char* buffer, size_t size) {
  return make(__func__, dir, prefix, ext, buffer, size, "w+b");
}

FILE* fileutl_tmpfile_ext(const char* dir, const char* prefix, const char* ext, char* buffer,
                          size_t size) {
  return make(__func__, dir, prefix, ext, buffer, size, "w+");
}

const char* fileutl_tmpdir(void) { return private_dir(); }

}  // extern "C"
