// Product directories of the stand-in, all below the install root: VELO_HOME,
// else the prefix the product was installed into.
#include "tbs.h"

#include <dlfcn.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "imsg.h"
#include "sim_test_dirs.h"

// The install's directories of libraries and programs below its prefix.
#ifndef VELO_INSTALL_LIBDIR
#define VELO_INSTALL_LIBDIR "lib"
#endif
#ifndef VELO_INSTALL_BINDIR
#define VELO_INSTALL_BINDIR "bin"
#endif

namespace {

// Any object of this library: where it was loaded from is where it lies.
const char g_anchor = 0;

// The file this library was loaded from, or the program when it is linked in.
std::string loaded_from() {
  Dl_info info;
  struct link_map *map = nullptr;
  const char *path = "/proc/self/exe";
  if (dladdr1(&g_anchor, &info, reinterpret_cast<void **>(&map), RTLD_DL_LINKMAP) != 0 &&
      map != nullptr && map->l_name != nullptr && map->l_name[0] != '\0')
    path = map->l_name;
  char *real = realpath(path, nullptr);
  std::string found = real != nullptr ? real : "";
  free(real);
  return found;
}

// Without VELO_HOME: the prefix this library (or program) was installed
// into, so that an installed product finds its own files wherever it went.
const std::string &installed_root() {
  static const std::string *root = [] {
    std::string found = sim_test::install_root_of(loaded_from());
    if (found.empty() || found.size() > TBS_VELO_HOME_MAX) found = TBS_DEFAULT_HOME;
    return new std::string(found);
  }();
  return *root;
}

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
                 TBS_VELO_HOME_MAX, installed_root().c_str());
    }
    home = nullptr;
  }
  if (home == nullptr || *home == '\0') home = installed_root().c_str();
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

std::string sim_test::install_root_of(const std::string &object_path) {
  size_t slash = object_path.rfind('/');
  if (object_path.empty() || object_path[0] != '/' || slash == std::string::npos) return "";
  std::string dir = object_path.substr(0, slash);
  for (const char *sub : {VELO_INSTALL_LIBDIR, VELO_INSTALL_BINDIR}) {
    if (sub[0] == '\0' || sub[0] == '/') continue;  // an absolute one says nothing of a prefix
    std::string tail = std::string("/") + sub;
    if (dir.size() >= tail.size() &&
        dir.compare(dir.size() - tail.size(), tail.size(), tail) == 0) {
      std::string root = dir.substr(0, dir.size() - tail.size());
      return root.empty() ? "/" : root;
    }
  }
  return "";
}

std::string sim_test::default_install_root() { return installed_root(); }
