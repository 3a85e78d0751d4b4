// Coop: status names, class-property names, the class table, joining and
// leaving the set, and the liveness test of listed members.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "coop_internal.h"
#include "sysutl.h"
#include "tbs.h"
#include "ui_util.h"

extern "C" {

// Lets the processes of one class agree on a single member through a list of windows kept in a
// property on the root window. Joining makes an unmapped shell, writes the class on its window,
// appends that window to the list and reads the list back; the earliest live window of the class
// wins, and a refused joiner loses its shell. Leaving deletes the list and destroys the shell. The
// shell, cached atoms, class table and error-trap fields are shared through g_coop, and the
// liveness test needs the shell to exist.
const char *const CoopStatusStrings[16] = {
    "CoopSuccess",   "CoopReject",         "CoopNoManager",
    "CoopNoClient",  "CoopTimeout",        "CoopAbort",
    "CoopBadState",  "CoopBadManager",     "CoopSendError",
    "CoopBadMessage", "CoopBadClass",      "CoopProtoError",
    "invalid CoopStatus", "this should never be printed!!!",
    "this should never be printed!!!", nullptr};

#define MSGTABLE_FILE "coop_msg.def"
#define MSGTABLE_TEXTS coop_texts
#define MSGTABLE_NUMBERS coop_numbers
#define MSGTABLE_COUNT COOP_MSG_COUNT
#include "msgtable_arrays.h"
const MessageTableRecord _coop_ui_msg_table = {"ui_lib", "ui/coop", 109, COOP_MSG_COUNT,
                                               coop_texts, coop_numbers};

}  // extern "C"

CoopState g_coop;

// Owned memory goes first, because the assignment at the end overwrites the pointers to it. The
// class table may point at AbortCommand inside this record, so it is deleted before that text is
// cleared.
void CoopResetForTests() {
  std::free(g_coop.Comm.app_class);
  hash_delete_ht(&g_coop.ClassHash);
  hash_delete_ht(&g_coop.MessageHash);
  CoopFreeMessageProps();
  if (g_coop.HelpFd >= 0) close(g_coop.HelpFd);
  g_coop = CoopState();
}



bool CoopTraceOn(int level) {
  return imsg_get_desired_verbosity() > level - 1 && imsg_should_trace("ui/coop", level);
}

CoopTraceScope::CoopTraceScope(const char *name) : name_(name) {
  if (CoopTraceOn(3)) imsg_print_shared(IMSG_TRACE, "ui/coop", "/\\--- %s entered\n", -1, name_);
}

CoopTraceScope::~CoopTraceScope() {
  if (CoopTraceOn(3)) imsg_print(IMSG_TRACE, "\\/--- %s returning\n", -1, name_);
}

Atom CoopAppClassAtom(Display *display) {
  if (g_coop.AppClassAtom == None) g_coop.AppClassAtom = CoopIntern(display, "COOP_APP_CLASS");
  return g_coop.AppClassAtom;
}

// The result lies in a static buffer that the next call overwrites. With ZEP_COOP_SET unset, host
// id 0x12ab and class Foo, it is DEF_COOP.0x12ab.0:Foo. A null or empty class gives just the part
// up to the colon, which CoopBroadcast uses as its prefix.
const char *CoopMakePropName(const char *app_class) {
  static char name[101];
  if (!g_coop.CoopSetRead) {
    const char *v = std::getenv("ZEP_COOP_SET");
    g_coop.CoopSet = v ? v : "DEF_COOP";
    g_coop.CoopSetRead = true;
  }
  // Longer names are cut silently: classes differing past the cut share a property.
  std::snprintf(name, sizeof name, "%s.0x%x.0:%s", g_coop.CoopSet.c_str(),
                unsigned(sysutl_myhostid()), app_class ? app_class : "");
  COOP_TRACE(4, "CoopMakePropName returning \"%s\"\n", name);
  return name;
}

extern "C" const char *CoopStrError(unsigned status) {
  return status > CoopProtoError ? CoopStatusStrings[12] : CoopStatusStrings[status];
}

// The table keeps the value pointer itself, so whatever it points at must live as long as the
// entry.
void CoopTableSet(hash_table_t *table, const char *key, void *value) {
  if (!*table) *table = hash_str_create(10, 4, 0);
  void **cell = nullptr;
  hash_str_enter(*table, key, nullptr, &cell);
  *cell = value;  // added or replaced, never removed
}

extern "C" void CoopRegisterClasses(const CoopClassEntry *table) {
  CoopTraceScope scope("CoopRegisterClasses");
  for (const CoopClassEntry *e = table; e && e->app_class; ++e)
    CoopTableSet(&g_coop.ClassHash, e->app_class, const_cast<char *>(e->command));
}

void CoopToolCommand(char *command, size_t size, const char *tool) {
  char dir[TBS_PRODUCT_DIR_MAX];
  std::snprintf(command, size, "#! /bin/csh -f\nexec %s/%s", tbs_product_tool_dir(dir), tool);
}

extern "C" const char *CoopGetAbortClass(void) {
  char *app_class = g_coop.AbortClass;
  // A filled-in name doubles as the mark that the class is registered. Name and command both live
  // in g_coop, so they outlast the local entries array.
  if (!app_class[0]) {
    std::snprintf(app_class, sizeof g_coop.AbortClass, "%s-%d", "Abort", sysutl_myhostid());
    CoopToolCommand(g_coop.AbortCommand, sizeof g_coop.AbortCommand, "xquelch");
    const CoopClassEntry entries[] = {{app_class, g_coop.AbortCommand}, {nullptr, nullptr}};
    CoopRegisterClasses(entries);
  }
  return app_class;
}

// Claims an error only when it is BadWindow for the serial CoopProbe noted before the request.
// Requests buffered earlier can fail during the probe too; their errors go on to the handler
// installed before.
int badWindowHandler(Display *display, XErrorEvent *error) {
  CoopTraceScope scope("badWindowHandler");
  if (CoopTraceOn(3)) {
    imsg_print(IMSG_TRACE, "Looking for request serial #%d\n", -1, int(g_coop.RequestSerial));
    uiUtlXPrintError(display, error);
  }
  if (error->serial == g_coop.RequestSerial && error->error_code == BadWindow) {
    g_coop.RequestStatus = 1;
    return 0;
  }
  return g_coop.OldEventHandler ? g_coop.OldEventHandler(display, error) : 127;
}


// The limit of 32 keeps the shift inside the unsigned mask. A trap for BadMatch, code 8, is bit
// 0x100; higher codes, such as those of X extensions, go to the previous handler.
int CoopTrapHandler(Display *display, XErrorEvent *error) {
  if (error->serial == g_coop.RequestSerial && error->error_code < 32 &&
      (g_coop.CoopTrapCodes & COOP_CODE(error->error_code))) {
    g_coop.RequestStatus = 1;
    return 0;
  }
  return g_coop.OldEventHandler ? g_coop.OldEventHandler(display, error) : 127;
}

int badAtomHandler(Display *display, XErrorEvent *error) {
  CoopTraceScope scope("badAtomHandler");
  if (CoopTraceOn(3)) uiUtlXPrintError(display, error);
  if (error->error_code == BadAtom) {
    g_coop.AtomStatus = 1;
    return 0;
  }
  return g_coop.OldEventHandler ? g_coop.OldEventHandler(display, error) : 127;
}

// Reads up to `length` long words of a property; the caller XFrees *data.
static bool read_prop(Display *d, Window w, Atom prop, long offset, long length, Bool del,
                      Atom req_type, Atom *type, int *format, unsigned long *count,
                      unsigned long *after, unsigned char **data) {
  *data = nullptr;
  *type = None;
  *count = 0;
  *after = 0;
  // Success means only that the server answered. A missing property, or one of another type, also
  // ends here with no items, so callers must check the type before using the data.
  return XGetWindowProperty(d, w, prop, offset, length, del, req_type, type, format, count,
                            after, data) == Success;
}

Window CoopFindWindow(Window own, const Window *list, int count, const char *app_class) {
  CoopTraceScope scope("CoopFindWindow");
  Display *d = XtDisplay(g_coop.Comm.shell);
  size_t class_len = std::strlen(app_class);
  for (int i = 0; i < count; ++i) {
    Window w = list[i];
    // The own window is judged by the class in the comm record, without a round trip. Passing None
    // as own turns this shortcut off, as CoopGetWin does.
    if (own != None && w == own) {
      if (g_coop.Comm.app_class && std::strcmp(app_class, g_coop.Comm.app_class) == 0) return w;
      continue;
    }
    COOP_TRACE(4, "CoopWinExists( %x )\n", unsigned(w));
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *data = nullptr;
    // What this read returns is thrown away; it serves as a request that fails with BadWindow when
    // the window is gone. Since it has a reply, the error has arrived by the time the call
    // returns.
    bool gone = CoopProbeWindow(
        d, [&] { read_prop(d, w, XA_WINDOW, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data); });
    if (data) XFree(data);
    if (gone) continue;
    // The window may still die before this read: trap that as well.
    bool ok = false;
    data = nullptr;
    gone = CoopProbeWindow(d, [&] {
      // Sixty-four units of four bytes allow a class of up to 256 bytes; a longer one fails the
      // length test below. CoopJoinExec has already cached the atom: interning it inside the probe
      // would use up the serial the handler waits for.
      ok = read_prop(d, w, CoopAppClassAtom(d), 0, 64, False, XA_STRING, &type, &format, &n,
                     &after, &data);
    });
    // The stored class has no terminator, so the lengths must agree before the bytes are compared:
    // Foo does not match Foobar, and memcmp stays within the data.
    bool match = !gone && ok && type == XA_STRING && data && format == 8 && n == class_len &&
                 std::memcmp(data, app_class, class_len) == 0;
    if (data) XFree(data);
    if (match) return w;
  }
  return None;
}

// Destroys the comm side after a refused join or on leaving.
static void drop_comm() {
  // Fetched first, since the shell cannot be asked for its display once it is destroyed.
  Display *d = XtDisplay(g_coop.Comm.shell);
  std::free(g_coop.Comm.app_class);
  g_coop.Comm.app_class = nullptr;
  XtDestroyWidget(g_coop.Comm.shell);
  g_coop.Comm.shell = nullptr;
  g_coop.AbortPopup = nullptr;  // it was a child of the shell
  CoopForgetMessageProps();
  XFlush(d);
}

static const char coop_translations[] =
    "<ClientMessage> : CoopCatchMessage()\n<Prop> : CoopFreeProp()";

static void make_comm(Widget parent, Widget *comm_out, const char *app_class) {
  // Actions belong to an application context: add them to each new one.
  XtAppContext context = XtWidgetToApplicationContext(parent);
  if (g_coop.ActionsContext != context) {
    static XtActionsRec actions[] = {
        {const_cast<char *>("CoopCatchMessage"), CoopCatchMessage},
        {const_cast<char *>("CoopFreeProp"), CoopFreeProp},
    };
    XtAppAddActions(context, actions, XtNumber(actions));
    g_coop.ActionsContext = context;
  }
  g_coop.Comm.app_class = strdup(app_class);
  Arg args[2];
  // Xt refuses to realize a shell of zero width or height, so it gets a nominal size although it
  // is not shown.
  XtSetArg(args[0], XtNwidth, 50);
  XtSetArg(args[1], XtNheight, 50);
  g_coop.Comm.shell = XtCreateWidget("coopComm", shellWidgetClass, parent, args, 2);
  static XtTranslations translations = nullptr;  // parsed once; Xt never frees tables
  if (!translations) translations = XtParseTranslationTable(const_cast<char *>(coop_translations));
  XtOverrideTranslations(g_coop.Comm.shell, translations);
  XtRealizeWidget(g_coop.Comm.shell);  // realised, never mapped
  uiUtlRefresh(XtDisplay(g_coop.Comm.shell));
  if (comm_out) *comm_out = g_coop.Comm.shell;
  CoopAbortPopupProc make_popup = CoopAbortPopupMaker();
  g_coop.AbortPopup = make_popup ? make_popup(g_coop.Comm.shell, abortCallback) : nullptr;
}

// Appends the comm window to the class property and reads it back in
// batches of four until the first live member of the class shows.
static CoopStatus join_class(Display *d, Window own, const char *app_class) {
  Window root = RootWindowOfScreen(XtScreen(g_coop.Comm.shell));
  const char *prop_name = CoopMakePropName(app_class);
  Atom prop = CoopIntern(d, prop_name);
  long element = long(own);
  // A property of another type under this name (another client's doing)
  // refuses the append; the read below then reports it.
  CoopProbeCodes(d, COOP_CODE(BadMatch), [&] {
    // Appending is one step in the server, so two clients joining together both get a place, and
    // the order of the list decides between them. If A is alive in the list A, B, then B finds A
    // first and is refused.
    XChangeProperty(d, root, prop, XA_WINDOW, 32, PropModeAppend,
                    reinterpret_cast<unsigned char *>(&element), 1);
  });
  long offset = 0;
  for (;;) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *data = nullptr;
    bool ok = false;
    // Another member's join may cut the property to its own window between
    // two batches: a read past the new end is BadValue, and this window is
    // then no longer listed.
    bool cut = CoopProbeCodes(d, COOP_CODE(BadValue), [&] {
      // The offset counts 32-bit units, which here means windows. With six entries the first read
      // gives four and leaves after at 8 bytes; the second starts at 4, gives two and leaves 0.
      ok = read_prop(d, root, prop, offset, 4, False, XA_WINDOW, &type, &format, &n, &after,
                     &data);
    });
    if (cut) {
      if (data) XFree(data);
      return CoopReject;
    }
    if (!ok || type != XA_WINDOW || format != 32) {
      if (data) XFree(data);
      return CoopProtoError;
    }
    // Format-32 data comes as C longs.
    std::vector<Window> batch(n);
    for (unsigned long i = 0; i < n; ++i) batch[i] = Window(reinterpret_cast<long *>(data)[i]);
    XFree(data);
    if (CoopTraceOn(4)) {
      imsg_print(IMSG_TRACE, "Appended to property( %s )\n", -1, prop_name);
      for (Window w : batch) imsg_print(IMSG_TRACE, " Window ID = %x\n", -1, unsigned(w));
    }
    Window found = CoopFindWindow(own, batch.data(), int(batch.size()), app_class);
    if (found == own && own != None) {
      // Windows ahead of this one in the batch were dead or of another class. A list of a dead
      // window and this one becomes this one alone, and CoopGetWin, which looks at the first entry
      // only, then finds this member.
      if (batch.size() > 1)
        XChangeProperty(d, root, prop, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(&element), 1);
      return CoopSuccess;
    }
    // Either another live member was found first, or the list ended without this window, for
    // instance because another join had cut it.
    if (found != None || after == 0) return CoopReject;
    offset += long(n);
  }
}

// On success the comm shell stays; on refusal it is destroyed, and a later attempt builds a new
// one. With join zero the window gets its class but is not listed, so there is no list to read
// back and no rival to lose to.
extern "C" CoopStatus CoopJoinExec(Widget parent, Widget *comm_out, const char *app_class,
                                   long *root_mask, UiExecCallback exec, int join) {
  CoopTraceScope scope("CoopJoinExec");
  // A member without a class could never be found; nothing is made.
  if (!app_class) return CoopBadClass;
  COOP_TRACE(2, "Attempting to CoopJoin() as class \"%s\"\n", app_class);
  g_coop.CoopRootEvMaskP = root_mask;
  g_coop.CoopExecCallback = exec;
  if (!g_coop.Comm.shell) make_comm(parent, comm_out, app_class);
  Display *d = XtDisplay(g_coop.Comm.shell);
  Window own = XtWindow(g_coop.Comm.shell);
  // The class must be on the window before the window is listed. A client that met it in the list
  // without its class would pass over it as no member and could take the place itself.
  XChangeProperty(d, own, CoopAppClassAtom(d), XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(app_class), int(std::strlen(app_class)));
  CoopStatus status = join ? join_class(d, own, app_class) : CoopSuccess;
  if (status == CoopSuccess) {
    XFlush(d);
    COOP_TRACE(2, "Successfully joined coop set.\n");
    return status;
  }
  // This window stays appended; later readers pass over it as dead.
  drop_comm();
  COOP_TRACE(2, "Returning status: %s\n", CoopStrError(unsigned(status)));
  return status;
}

extern "C" CoopStatus CoopJoin(Widget parent, Widget *comm_out, const char *app_class,
                               long *root_mask) {
  return CoopJoinExec(parent, comm_out, app_class, root_mask, nullptr, 1);
}

extern "C" CoopStatus CoopJoinSendOnly(Widget parent, Widget *comm_out, const char *app_class,
                                       long *root_mask) {
  return CoopJoinExec(parent, comm_out, app_class, root_mask, nullptr, 0);
}

extern "C" void CoopBreak(void) {
  CoopTraceScope scope("CoopBreak");
  COOP_TRACE(2, "Breaking from coop set.\n");
  if (!g_coop.Comm.shell) return;
  Display *d = XtDisplay(g_coop.Comm.shell);
  // The whole property goes, whichever members it lists.
  XDeleteProperty(d, RootWindowOfScreen(XtScreen(g_coop.Comm.shell)),
                  CoopIntern(d, CoopMakePropName(g_coop.Comm.app_class)));
  // Comes last, because the property name is built from the class text this call frees, and the
  // root window is reached through the shell it destroys.
  drop_comm();
}

extern "C" int CoopGetAttributes(void) {
  CoopTraceScope scope("CoopGetAttributes");
  return 2;
}
