// Product directories of the stand-in, all below the install root VELO_HOME.
#include "tbs.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "imsg.h"

namespace {

// The install root without trailing slashes ("/" stays "/"). Re-read at each
// call so that tests can point VELO_HOME at a fixture tree; an over-long value
// is refused so that every directory with its tail fits the callers' buffers.
const char *product_home(size_t *length) {
  static bool warned = false;
  const char *home = getenv("VELO_HOME");
  if (home != nullptr && strlen(home) > TBS_VELO_HOME_MAX) {
    if (!warned) {
      warned = true;
      imsg_print(IMSG_WARNING, "VELO_HOME is longer than %d bytes; using %s\n", -1,
                 TBS_VELO_HOME_MAX, TBS_DEFAULT_HOME);
    }
    home = nullptr;
  }
  if (home == nullptr || *home == '\0') home = TBS_DEFAULT_HOME;
  size_t n = strlen(home);
  while (n > 1 && home[n - 1] == '/') n--;
  *length = n;
  return home;
}

// Writes root + sub, then tail below it (a "/" is put between unless the tail
// brings one), never more than TBS_PRODUCT_DIR_MAX bytes with the terminator.
char *product_dir(char *buffer, const char *sub, const char *tail) {
  size_t home_len = 0;
  const char *home = product_home(&home_len);
  if (home_len == 1 && home[0] == '/') home_len = 0;  // "/" + "/bin" is "/bin"
  const char *sep = (tail != nullptr && *tail != '\0' && *tail != '/') ? "/" : "";
  snprintf(buffer, TBS_PRODUCT_DIR_MAX, "%.*s%s%s%s", static_cast<int>(home_len), home, sub,
           sep, tail != nullptr ? tail : "");
  return buffer;
}

// root + "/" + sub (which ends in '/' when not empty) + tail, cut to the
// buffer.
char *product_dir_slash(char *buffer, const char *sub, const char *tail) {
  size_t home_len = 0;
  const char *home = product_home(&home_len);
  if (home_len == 1 && home[0] == '/') home_len = 0;
  snprintf(buffer, TBS_PRODUCT_DIR_MAX, "%.*s/%s%s", static_cast<int>(home_len), home, sub,
           tail != nullptr ? tail : "");
  return buffer;
}

}  // namespace

extern "C" char *tbs_product_dir(char *buffer, const char *tail) {
  return product_dir_slash(buffer, "", tail);
}

extern "C" char *tbs_product_common_dir(char *buffer, const char *tail) {
  return product_dir_slash(buffer, "common/", tail);
}

extern "C" char *tbs_product_tool_dir(char *buffer) { return product_dir(buffer, "/bin", nullptr); }

extern "C" char *tbs_product_ui_uid_dir(char *buffer, const char *tail) {
  return product_dir(buffer, "/lib/uid", tail);
}

extern "C" char *tbs_product_ui_config_dir(char *buffer, const char *tail) {
  return product_dir(buffer, "/config", tail);
}
