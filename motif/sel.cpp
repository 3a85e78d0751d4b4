// PRIMARY selection owner: the value is made afresh on every request.
#include "sel.h"

#include <X11/Xatom.h>
#include <string.h>

#include "stg.h"
#include "tlist.h"

namespace {

char **sel_buffPP = nullptr;             // the list a fill routine is filling
sel_fill_proc_t sel_getRtn = nullptr;    // the fill routine of the last grant
Time g_owned_at = CurrentTime;           // the time of that grant, for TIMESTAMP

// Answers with format-32 data, which the toolkit takes as an array of longs.
Boolean reply_longs(const long *data, unsigned long count, Atom type_atom, Atom *type,
                    XtPointer *value, unsigned long *length, int *format) {
  long *copy = reinterpret_cast<long *>(XtMalloc(static_cast<Cardinal>(count * sizeof(long))));
  memcpy(copy, data, count * sizeof(long));
  *value = copy;
  *type = type_atom;
  *length = count;
  *format = 32;
  return True;
}

}  // namespace

extern "C" {

int sel_ownSelect(Widget widget, XtPointer, XtLoseSelectionProc lose, sel_fill_proc_t fill) {
  Time now = XtLastTimestampProcessed(XtDisplay(widget));
  if (!XtOwnSelection(widget, XA_PRIMARY, now, sel_convert, lose, nullptr)) {
    if (lose != nullptr) lose(widget, nullptr);
    return 0;
  }
  sel_getRtn = fill;
  g_owned_at = now;
  return 1;
}

char **sel_getSelection(Widget widget, sel_fill_proc_t fill) {
  sel_buffPP = tlist_create();
  if (sel_buffPP != nullptr && fill != nullptr) fill(widget);
  char **filled = sel_buffPP;
  sel_buffPP = nullptr;
  return filled;
}

void sel_addString(const char *text) {
  if (sel_buffPP != nullptr && text != nullptr) tlist_add(&sel_buffPP, text);
}

Boolean sel_convert(Widget widget, Atom *, Atom *target, Atom *type, XtPointer *value,
                    unsigned long *length, int *format) {
  if (target == nullptr || type == nullptr || value == nullptr || length == nullptr ||
      format == nullptr)
    return False;
  Display *display = XtDisplay(widget);
  Atom targets = XInternAtom(display, "TARGETS", False);
  Atom timestamp = XInternAtom(display, "TIMESTAMP", False);
  // Clients ask TARGETS before they paste; answering it with the text would
  // leave them nothing to paste.
  if (*target == targets) {
    const long list[] = {static_cast<long>(targets), static_cast<long>(timestamp),
                         static_cast<long>(XA_STRING),
                         static_cast<long>(XInternAtom(display, "TEXT", False))};
    return reply_longs(list, 4, XA_ATOM, type, value, length, format);
  }
  if (*target == timestamp) {
    const long when = static_cast<long>(g_owned_at);
    return reply_longs(&when, 1, XA_INTEGER, type, value, length, format);
  }
  char **list = sel_getSelection(widget, sel_getRtn);
  char *joined = list != nullptr ? tlist_to_buff(list, ' ') : nullptr;
  tlist_free(list);
  size_t size = joined != nullptr ? strlen(joined) : 0;
  char *copy = XtMalloc(static_cast<Cardinal>(size + 1));
  memcpy(copy, joined != nullptr ? joined : "", size + 1);
  stg_free(joined);
  *value = copy;
  *type = *target;
  *length = size;
  *format = 8;
  return True;
}

}  // extern "C"
