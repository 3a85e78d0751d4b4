// querant: the choice of front end. With a display and -prefer_gui (or a
// forced GUI) the Motif front end is loaded and started, and its dialogs
// answer the prompt; otherwise nothing is loaded or installed and the
// message layer asks on the terminal, with no X library in the process.
#include <cstdlib>

#include "front_module.h"
#include "imsg.h"
#include "ks.h"
#include "pfm.h"
#include "querant.h"

namespace {

// The front end that the last open_gui started, if any.
const querant_motif_front_t *g_front = nullptr;

// A forced GUI that cannot start gives up, saying why when the module has
// not said it already.
void GiveUp(const char *display_name, bool loaded) {
  if (loaded) {
    if (display_name != nullptr && *display_name != '\0')
      imsg_print(IMSG_ERROR, &_prompt_prompt_msg_table, PROMPT_MSG_FORCED_NO_DISPLAY,
                 display_name);
    else
      imsg_print(IMSG_ERROR, &_prompt_prompt_msg_table, PROMPT_MSG_FORCED_DISPLAY_UNSET);
  }
  pfm_exit(PROMPT_EXIT_NO_DISPLAY);
}

}  // namespace

extern "C" int open_gui(int *argc_pointer, char **argv, cmd_args *record) {
  g_front = nullptr;
  const char *display_name = std::getenv("DISPLAY");
  bool motif = ks_force_gui(display_name) ||
               (display_name != nullptr && *display_name != '\0' && record->prefer_gui);
  if (!motif) return 0;

  // A front end that cannot be loaded is a toolkit that cannot start.
  const querant_motif_front_t *front = front_module::load();
  if (front == nullptr || !front->start(argc_pointer, argv)) {
    if (ks_force_gui(nullptr)) GiveUp(display_name, front != nullptr);
    return 0;
  }
  g_front = front;
  return 1;
}

extern "C" void open_gui_set_password(void) {
  if (g_front != nullptr) g_front->set_password();
}
