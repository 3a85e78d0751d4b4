// The DISPLAY variable and prompt handling of expose and structure events.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "stg.h"
#include "ui_util.h"

void uiUtlRefresh(Display *display) {
  XEvent event;
  while (XCheckMaskEvent(display, ExposureMask | StructureNotifyMask, &event))
    XtDispatchEvent(&event);
}

void uiUtlSetDisplayEV(Display *display) {
  const char *name = DisplayString(display);
  if (name == nullptr) return;
  size_t size = std::strlen(name) + 10;
  // putenv keeps the block: it is never freed.
  char *text = static_cast<char *>(stg_malloc(size));
  if (text == nullptr) return;
  std::snprintf(text, size, "%s=%s", "DISPLAY", name);
  putenv(text);
}
