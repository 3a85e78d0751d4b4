// querant: the choice of front end. With a display and -prefer_gui (or a
// forced GUI) the Motif front end is loaded and started, and its dialogs
// answer the prompt; otherwise nothing is loaded or installed and the
// message layer asks on the terminal, with no X library in the process.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "imsg.h"
#include "ks.h"
#include "motif_front.h"
#include "pfm.h"
#include "querant.h"

#ifndef QUERANT_MOTIF_FRONT_DIR
#define QUERANT_MOTIF_FRONT_DIR "../lib/velo"
#endif

namespace {

const MessageTableRecord *const kTable = &_prompt_prompt_msg_table;

// The front end that the last open_gui started, if any.
const querant_motif_front_t *g_front = nullptr;

// The module's place: fixed relative to the running program's own file,
// as installed and in the build tree alike. Neither the environment nor the
// working directory has a say in which code runs.
std::string FrontPath() {
  std::string self(4096, '\0');
  ssize_t length = readlink("/proc/self/exe", &self[0], self.size());
  if (length <= 0 || size_t(length) >= self.size()) {
    if (length > 0) errno = ENAMETOOLONG;
    return std::string();
  }
  self.resize(size_t(length));
  return self.substr(0, self.rfind('/') + 1) + QUERANT_MOTIF_FRONT_DIR "/querant_motif.so";
}

// The module's front end; null, with one line said, when it cannot be had.
const querant_motif_front_t *LoadFront() {
  std::string path = FrontPath();
  if (path.empty()) {
    std::string why = std::string("/proc/self/exe: ") + imsg_strerror(errno);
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
    const char *why = dlerror();
    imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_NO_MOTIF_FRONT, why != nullptr ? why : path.c_str());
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
