// querant: the choice of front end. Until the Motif front end lives here,
// nothing is installed and the message layer asks on the terminal.
#include "querant.h"

extern "C" int open_gui(int *argc_pointer, char **argv, cmd_args *record) {
  (void)argc_pointer;
  (void)argv;
  (void)record;
  return 0;
}
