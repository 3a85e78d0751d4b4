// sysutl_ calls of the stand-in about the process's own user: login name
// and home directory.
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sysutl.h"
#include "sysutl_internal.h"
#include "sim_probe.h"

namespace {

// The system's password entry of uid or of name (name wins when given);
// the strings live in buf.
bool lookup_passwd(const char *name, uid_t uid, struct passwd *pw, std::vector<char> &buf) {
  struct passwd *found = nullptr;
  return velo_sysutl::passwd_entry(name, uid, pw, buf, &found) == 0 && found != nullptr;
}

}  // namespace

extern "C" {

// The effective user, never $USER, $LOGNAME or getlogin(): the name is
// recorded as the actor of what the process does.
const char *sysutl_myloginname(void) {
  static std::string name;
  static uid_t known_uid = static_cast<uid_t>(-1);
  static bool known = false;
  uid_t uid = ::geteuid();
  if (!known || known_uid != uid) {
    struct passwd pw;
    std::vector<char> buf;
    if (!lookup_passwd(nullptr, uid, &pw, buf) || !pw.pw_name || !*pw.pw_name) return nullptr;
    name = pw.pw_name;
    known_uid = uid;
    known = true;
  }
  return name.c_str();
}

int sysutl_get_homedir(const char *login, size_t size, char *buffer) {
  if (!login || !buffer || size == 0) return 0;
  // A planned failure answers "not found".
  if (sim_probe::fault(__func__)) return 0;
  const char *own = sysutl_myloginname();
  // A set-uid process must not take its home from the caller's environment.
  const char *home = secure_getenv("HOME");
  std::string dir;
  if (own && std::strcmp(own, login) == 0 && home && *home) {
    dir = home;
  } else {
    struct passwd pw;
    std::vector<char> buf;
    if (!lookup_passwd(login, 0, &pw, buf) || !pw.pw_dir || !*pw.pw_dir) return 0;
    dir = pw.pw_dir;
  }
  if (dir.size() >= size) return 0;
  std::memcpy(buffer, dir.c_str(), dir.size() + 1);
  return 1;
}

}  // extern "C"
