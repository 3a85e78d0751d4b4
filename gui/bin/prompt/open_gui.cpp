// querant: the choice of front end. With a display and -prefer_gui (or a
// forced GUI) the Motif front end is loaded and started, and its dialogs
// answer the prompt; otherwise nothing is loaded or installed and the
// message layer asks on the terminal, with no X library in the process.
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "imsg.h"
#include "ks.h"
#include "motif_front.h"
#include "pfm.h"
#include "querant.h"

namespace {

const MessageTableRecord *const kTable = &_prompt_prompt_msg_table;

// The front end that the last open_gui started, if any.
const querant_motif_front_t *g_front = nullptr;

// The library whose place the module's is found from.
const char kPlatformLibrary[] = VELO_PLATFORM_SONAME;

// path with every link and "." or ".." resolved, or empty.
std::string RealPath(const std::string &path) {
  char *real = realpath(path.c_str(), nullptr);
  std::string found = real != nullptr ? real : "";
  std::free(real);
  return found;
}

std::string Directory(const std::string &path) { return path.substr(0, path.rfind('/')); }

// The directory of the libraries this process runs with, as the loader
// found libveloplatform (<libdir> installed, lib/ in the build tree), and
// that file's owner, whose code runs here already. Through a link, a hard
// link or a copy of the program, and without /proc, alike. Empty, with
// *why, when not known.
std::string LibraryDirectory(uid_t *owner, std::string *why) {
  void *platform = dlopen(kPlatformLibrary, RTLD_LAZY | RTLD_NOLOAD);
  struct link_map *map = nullptr;
  std::string library;
  int error = ENOENT;  // not loaded as a library of its own (linked in), or nameless
  struct stat info;
  if (platform != nullptr && dlinfo(platform, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr &&
      map->l_name != nullptr && *map->l_name != '\0') {
    library = RealPath(map->l_name);
    error = library.empty() || stat(library.c_str(), &info) != 0 ? errno : 0;
  }
  if (platform != nullptr) dlclose(platform);  // still held as the program's
  if (error != 0) {
    *why = std::string(kPlatformLibrary) + ": " + imsg_strerror(error);
    return std::string();
  }
  *owner = info.st_uid;
  return Directory(library);
}

// Whether an account other than root, the caller and the libraries' owner
// may have put the file or directory there, or may replace what it holds
// (anybody may write it; a sticky directory lets nobody replace another's
// file). A group's writing is the group's, as with the libraries.
bool Foreign(const std::string &path, uid_t library_owner) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return true;
  bool trusted = info.st_uid == 0 || info.st_uid == geteuid() || info.st_uid == library_owner;
  bool sticky = S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
  bool anybody = (info.st_mode & S_IWOTH) != 0 && !sticky;
  return !trusted || anybody;
}

// The module's file, <libdir>/velo/querant_motif.so with its links
// resolved; empty, with *why, when it cannot be had or another account may
// have put it there (its code would run as the caller).
std::string FrontPath(std::string *why) {
  uid_t owner = 0;
  std::string libraries = LibraryDirectory(&owner, why);
  if (libraries.empty()) return std::string();
  std::string named = libraries + "/velo/querant_motif.so";
  std::string real = RealPath(named);
  if (real.empty()) return named;  // which dlopen then reports as it finds it
  for (const std::string &place : {RealPath(libraries + "/velo"), Directory(real), real}) {
    if (Foreign(place, owner)) {
      *why = "another account may have put \"" + place + "\" there";
      return std::string();
    }
  }
  return real;
}

// The module's front end; null, with one line said, when it cannot be had.
const querant_motif_front_t *LoadFront() {
  std::string why;
  std::string path = FrontPath(&why);
  if (path.empty()) {
    imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_NO_MOTIF_FRONT, why.c_str());
    return nullptr;
  }
  // The module is linked to bind every name it uses as it loads (-z now),
  // so that one lacking any fails here, not in the middle of a question;
  // the libraries it brings bind theirs lazily, as at any program's start
  // (RTLD_NOW would bind all of X's, Xt's and Motif's up front, more than
  // the rest of a dialog's start). dlerror() names the file and what was
  // wrong with it.
  void *module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  void *front = module != nullptr ? dlsym(module, QUERANT_MOTIF_FRONT_SYMBOL) : nullptr;
  if (front == nullptr) {
    const char *error = dlerror();
    imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_NO_MOTIF_FRONT,
               error != nullptr ? error : path.c_str());
    return nullptr;
  }
  return static_cast<const querant_motif_front_t *>(front);
}

}  // namespace

extern "C" int open_gui(int *argc_pointer, char **argv, cmd_args *record) {
  g_front = nullptr;
  const char *display_name = std::getenv("DISPLAY");
  bool motif = ks_force_gui(display_name) ||
               (display_name != nullptr && *display_name != '\0' && record->prefer_gui);
  if (!motif) return 0;

  // A front end that cannot be loaded is a toolkit that cannot start.
  const querant_motif_front_t *front = LoadFront();
  if (front == nullptr || !front->start(argc_pointer, argv)) {
    if (ks_force_gui(nullptr)) pfm_exit(PROMPT_EXIT_NO_DISPLAY);
    return 0;
  }
  g_front = front;
  return 1;
}

extern "C" void open_gui_set_password(void) {
  if (g_front != nullptr) g_front->set_password();
}
