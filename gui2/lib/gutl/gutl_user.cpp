// Choosing whose home directory the library works in.
#include "gutl_user.h"

#include <errno.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "sysutl.h"

namespace {

// The name of uid's password entry, or the uid of name's; false when none,
// with *error the lookup's error number when the database could not be
// read (0 when it has no such entry).
bool passwd_of(const char *name, uid_t uid, std::string *name_out, uid_t *uid_out, int *error) {
  std::vector<char> buf(1024);
  struct passwd pw, *found = nullptr;
  for (;;) {
    *error = name != nullptr ? getpwnam_r(name, &pw, buf.data(), buf.size(), &found)
                             : getpwuid_r(uid, &pw, buf.data(), buf.size(), &found);
    if (*error != ERANGE || buf.size() > (1u << 20)) break;
    buf.resize(buf.size() * 2);
  }
  // "No such entry" comes back in several forms.
  if (*error == ENOENT || *error == ESRCH || *error == EBADF || *error == EPERM) *error = 0;
  if (found == nullptr) return false;
  if (name_out != nullptr) *name_out = pw.pw_name;
  if (uid_out != nullptr) *uid_out = pw.pw_uid;
  return true;
}

}  // namespace

namespace gutl_user {

bool home_dir(std::string *home, int *error) {
  int failed = 0;
  if (error == nullptr) error = &failed;
  *error = 0;
  const char *login = sysutl_myloginname();
  std::string name = login != nullptr ? login : "";
  uid_t login_uid = 0;
  if (login == nullptr || !passwd_of(login, 0, nullptr, &login_uid, error) ||
      login_uid != geteuid()) {
    // A database that could not be read says nothing of whose files these
    // are: no guess at another user's.
    if (*error != 0 || !passwd_of(nullptr, geteuid(), &name, nullptr, error)) return false;
  }
  // Room for any path: a long home still leads the menu search path.
  char buf[PATH_MAX];
  if (sysutl_get_homedir(name.c_str(), sizeof buf, buf) == 0) return false;
  *home = buf;
  return true;
}

}  // namespace gutl_user
