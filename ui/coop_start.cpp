// Coop: the start step for a class without a live member. Starting is not
// built yet: a missing member is reported as absent.
#include "coop_internal.h"

Widget PlacementWidget = nullptr;
int WaitingFor = 0;

CoopStatus CoopStartApp(CoopMember *member, int start) {
  CoopTraceScope scope("CoopStartApp");
  COOP_TRACE(2, "Starting application class \"%s\"\n", member->app_class);
  if (!start) {
    if (CoopTraceOn(2)) imsg_print(IMSG_TRACE, &_coop_ui_msg_table, 4);
    return CoopNoClient;
  }
  return CoopNoClient;
}
