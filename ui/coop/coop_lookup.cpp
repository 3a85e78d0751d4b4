// Coop: finding the live member of a class before a send; a missing member
// is handed to the start step.
#include <X11/Intrinsic.h>
#include <X11/Xatom.h>

#include "coop_internal.h"

// Turns a member's class into a live window before a send. The class names a property on the root
// window; its first entry is the candidate, and CoopFindWindow confirms that it lives and carries
// the class. Otherwise CoopStartApp decides the status.
bool CoopFirstListed(Display *display, Window root, Atom atom, Window *first) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  bool ok = XGetWindowProperty(display, root, atom, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success &&
            type == XA_WINDOW && format == 32 && count == 1 && data;
  // Format-32 data comes as C longs.
  if (ok) *first = Window(reinterpret_cast<long *>(data)[0]);
  if (data) XFree(data);
  return ok;
}

extern "C" CoopStatus CoopGetWin(CoopMember *member, int start) {
  CoopTraceScope scope("CoopGetWin");
  if (!member) return CoopBadClass;
  COOP_TRACE(3, "Looking to see if application class \"%s\" is running.\n",
             member->app_class ? member->app_class : "(null)");
  if (!member->app_class) return CoopBadClass;
  // With start set, a class without a registered command is refused here, even if a member is
  // already running; with start zero the table is not consulted.
  if (start && (!g_coop.ClassHash ||
                !hash_str_lookup(g_coop.ClassHash, member->app_class, nullptr, nullptr)))
    return CoopNoManager;
  if (!g_coop.Comm.shell) return CoopBadState;

  Display *d = XtDisplay(g_coop.Comm.shell);
  Window root = RootWindowOfScreen(XtScreen(g_coop.Comm.shell));
  Atom prop = CoopIntern(d, CoopMakePropName(member->app_class));
  Window first = None;
  // Only the first listed window is considered.
  if (CoopFirstListed(d, root, prop, &first)) {
    member->window = first;
    COOP_TRACE(4, "Property winID = %x\n", unsigned(first));
    // None is passed as own, so even this process's window is checked through its properties on
    // the server.
    if (CoopFindWindow(None, &first, 1, member->app_class) == first) return CoopSuccess;
    COOP_TRACE(4, "Non-member winID = %x\n", unsigned(first));
    member->window = None;
  }
  return CoopStartApp(member, start);
}
