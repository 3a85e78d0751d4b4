// fileutl: finding a terminal emulator to run a command in.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fileutl.h"

namespace {

// The path found last; the description points into it.
std::string g_terminal_path;

// The first executable regular file called name in the PATH directories.
bool find_in_path(const char *name, std::string *found) {
  const char *path = std::getenv("PATH");
  if (path == nullptr) return false;
  const char *element = path;
  for (;;) {
    const char *end = std::strchr(element, ':');
    size_t length = end ? static_cast<size_t>(end - element) : std::strlen(element);
    std::string candidate(element, length);
    if (candidate.empty()) candidate = ".";
    candidate += "/";
    candidate += name;
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      *found = candidate;
      return true;
    }
    if (end == nullptr) return false;
    element = end + 1;
  }
}

}  // namespace

extern "C" int fileutl_find_terminal(int flags, fileutl_terminal_t *description) {
  (void)flags;
  if (description == nullptr) return 1;
  std::string path;
  if (!find_in_path("xterm", &path)) return 1;
  g_terminal_path = path;
  description->path = g_terminal_path.c_str();
  description->name = "xterm";
  description->geometry_option = "-geometry";
  description->geometry_format = "%dx%d+%d+%d";
  description->position_format = "+%d+%d";
  description->size_format = "%dx%d";
  description->title_option = "-title";
  description->execute_option = "-e";
  description->one_argument = 0;
  return 0;
}
