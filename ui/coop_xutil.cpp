// Coop's own small X helpers: refreshing after realising the comm shell and
// printing a trapped X error in traces.
#include <X11/Intrinsic.h>

#include <cstdio>

#include "coop_internal.h"

void CoopRefresh(Display *display) {
  XEvent event;
  while (XCheckMaskEvent(display, ExposureMask | StructureNotifyMask, &event))
    XtDispatchEvent(&event);
}

void CoopPrintXError(Display *display, XErrorEvent *error) {
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X Error: %s\n  Request Major code %d\n  Resource id 0x%lx\n  Serial %lu\n",
               text, int(error->request_code), error->resourceid, error->serial);
}
