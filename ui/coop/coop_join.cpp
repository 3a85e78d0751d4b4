// Coop: status names, class-property names, the class table, joining and
// leaving the set, and the liveness test of listed members.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>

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

const char *const CoopStatusStrings[16] = {
    "CoopSuccess",   "CoopReject",         "CoopNoManager",
    "CoopNoClient",  "CoopTimeout",        "CoopAbort",
    "CoopBadState",  "CoopBadManager",     "CoopSendError",
    "CoopBadMessage", "CoopBadClass",      "CoopProtoError",
    "invalid CoopStatus", "this should never be printed!!!",
    "this should never be printed!!!", nullptr};

static const char *const coop_texts[] = {
    "Couldn't open tmp file \"%s\": %s\n",
    "Couldn't get tmp file name\n",
    "CoopStartApp(): %s\n",
    "Error starting coop set member\n",
    "Not starting application\n",
};
static const uint16_t coop_numbers[] = {3, 4, 5, 6, 7};
const MessageTableRecord _coop_ui_msg_table = {"ui_lib", "ui/coop", 109, 5, coop_texts,
                                               coop_numbers};

}  // extern "C"

CoopComm Comm = {nullptr, nullptr};
long *CoopRootEvMaskP = nullptr;
UiExecCallback CoopExecCallback = nullptr;
hash_table_t ClassHash = nullptr;

unsigned long RequestSerial = 0;
int RequestStatus = 0;
int AtomStatus = 0;
XErrorHandler OldEventHandler = nullptr;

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
  static Atom atom = None;
  if (atom == None) atom = CoopIntern(display, "COOP_APP_CLASS");
  return atom;
}

const char *CoopMakePropName(const char *app_class) {
  static char name[101];
  static std::string set;
  static bool set_read = false;
  if (!set_read) {
    const char *v = std::getenv("ZEP_COOP_SET");
    set = v ? v : "DEF_COOP";
    set_read = true;
  }
  // Longer names are cut silently: classes differing past the cut share a property.
  std::snprintf(name, sizeof name, "%s.0x%x.0:%s", set.c_str(), unsigned(sysutl_myhostid()),
                app_class ? app_class : "");
  COOP_TRACE(4, "CoopMakePropName returning \"%s\"\n", name);
  return name;
}

extern "C" const char *CoopStrError(unsigned status) {
  return status > CoopProtoError ? CoopStatusStrings[12] : CoopStatusStrings[status];
}

void CoopTableSet(hash_table_t *table, const char *key, void *value) {
  if (!*table) *table = hash_str_create(10, 4, 0);
  void **cell = nullptr;
  hash_str_enter(*table, key, nullptr, &cell);
  *cell = value;  // added or replaced, never removed
}

extern "C" void CoopRegisterClasses(const CoopClassEntry *table) {
  CoopTraceScope scope("CoopRegisterClasses");
  for (const CoopClassEntry *e = table; e && e->app_class; ++e)
    CoopTableSet(&ClassHash, e->app_class, const_cast<char *>(e->command));
}

void CoopToolCommand(char *command, size_t size, const char *tool) {
  char dir[TBS_PRODUCT_DIR_MAX];
  std::snprintf(command, size, "#! /bin/csh -f\nexec %s/%s", tbs_product_tool_dir(dir), tool);
}

extern "C" const char *CoopGetAbortClass(void) {
  static char app_class[32];
  static char command[1024];
  if (!app_class[0]) {
    std::snprintf(app_class, sizeof app_class, "%s-%d", "Abort", sysutl_myhostid());
    CoopToolCommand(command, sizeof command, "xquelch");
    const CoopClassEntry entries[] = {{app_class, command}, {nullptr, nullptr}};
    CoopRegisterClasses(entries);
  }
  return app_class;
}

int badWindowHandler(Display *display, XErrorEvent *error) {
  CoopTraceScope scope("badWindowHandler");
  if (CoopTraceOn(3)) {
    imsg_print(IMSG_TRACE, "Looking for request serial #%d\n", -1, int(RequestSerial));
    uiUtlXPrintError(display, error);
  }
  if (error->serial == RequestSerial && error->error_code == BadWindow) {
    RequestStatus = 1;
    return 0;
  }
  return OldEventHandler ? OldEventHandler(display, error) : 127;
}

unsigned CoopTrapCodes = 0;

int CoopTrapHandler(Display *display, XErrorEvent *error) {
  if (error->serial == RequestSerial && error->error_code < 32 &&
      (CoopTrapCodes & COOP_CODE(error->error_code))) {
    RequestStatus = 1;
    return 0;
  }
  return OldEventHandler ? OldEventHandler(display, error) : 127;
}

int badAtomHandler(Display *display, XErrorEvent *error) {
  CoopTraceScope scope("badAtomHandler");
  if (CoopTraceOn(3)) uiUtlXPrintError(display, error);
  if (error->error_code == BadAtom) {
    AtomStatus = 1;
    return 0;
  }
  return OldEventHandler ? OldEventHandler(display, error) : 127;
}

// Reads up to `length` long words of a property; the caller XFrees *data.
static bool read_prop(Display *d, Window w, Atom prop, long offset, long length, Bool del,
                      Atom req_type, Atom *type, int *format, unsigned long *count,
                      unsigned long *after, unsigned char **data) {
  *data = nullptr;
  *type = None;
  *count = 0;
  *after = 0;
  return XGetWindowProperty(d, w, prop, offset, length, del, req_type, type, format, count,
                            after, data) == Success;
}

Window CoopFindWindow(Window own, const Window *list, int count, const char *app_class) {
  CoopTraceScope scope("CoopFindWindow");
  Display *d = XtDisplay(Comm.shell);
  size_t class_len = std::strlen(app_class);
  for (int i = 0; i < count; ++i) {
    Window w = list[i];
    if (own != None && w == own) {
      if (Comm.app_class && std::strcmp(app_class, Comm.app_class) == 0) return w;
      continue;
    }
    COOP_TRACE(4, "CoopWinExists( %x )\n", unsigned(w));
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *data = nullptr;
    bool gone = CoopProbeWindow(
        d, [&] { read_prop(d, w, XA_WINDOW, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data); });
    if (data) XFree(data);
    if (gone) continue;
    // The window may still die before this read: trap that as well.
    bool ok = false;
    data = nullptr;
    gone = CoopProbeWindow(d, [&] {
      ok = read_prop(d, w, CoopAppClassAtom(d), 0, 64, False, XA_STRING, &type, &format, &n,
                     &after, &data);
    });
    bool match = !gone && ok && type == XA_STRING && data && format == 8 && n == class_len &&
                 std::memcmp(data, app_class, class_len) == 0;
    if (data) XFree(data);
    if (match) return w;
  }
  return None;
}

// Destroys the comm side after a refused join or on leaving.
static void drop_comm() {
  Display *d = XtDisplay(Comm.shell);
  std::free(Comm.app_class);
  Comm.app_class = nullptr;
  XtDestroyWidget(Comm.shell);
  Comm.shell = nullptr;
  AbortPopup = nullptr;  // it was a child of the shell
  CoopForgetMessageProps();
  XFlush(d);
}

static const char coop_translations[] =
    "<ClientMessage> : CoopCatchMessage()\n<Prop> : CoopFreeProp()";

static void make_comm(Widget parent, Widget *comm_out, const char *app_class) {
  static bool actions_added = false;
  if (!actions_added) {
    static XtActionsRec actions[] = {
        {const_cast<char *>("CoopCatchMessage"), CoopCatchMessage},
        {const_cast<char *>("CoopFreeProp"), CoopFreeProp},
    };
    XtAppAddActions(XtWidgetToApplicationContext(parent), actions, XtNumber(actions));
    actions_added = true;
  }
  Comm.app_class = strdup(app_class);
  Arg args[2];
  XtSetArg(args[0], XtNwidth, 50);
  XtSetArg(args[1], XtNheight, 50);
  Comm.shell = XtCreateWidget("coopComm", shellWidgetClass, parent, args, 2);
  static XtTranslations translations = nullptr;  // parsed once; Xt never frees tables
  if (!translations) translations = XtParseTranslationTable(const_cast<char *>(coop_translations));
  XtOverrideTranslations(Comm.shell, translations);
  XtRealizeWidget(Comm.shell);  // realised, never mapped
  uiUtlRefresh(XtDisplay(Comm.shell));
  if (comm_out) *comm_out = Comm.shell;
  CoopAbortPopupProc make_popup = CoopAbortPopupMaker();
  AbortPopup = make_popup ? make_popup(Comm.shell, abortCallback) : nullptr;
}

// Appends the comm window to the class property and reads it back in
// batches of four until the first live member of the class shows.
static CoopStatus join_class(Display *d, Window own, const char *app_class) {
  Window root = RootWindowOfScreen(XtScreen(Comm.shell));
  const char *prop_name = CoopMakePropName(app_class);
  Atom prop = CoopIntern(d, prop_name);
  long element = long(own);
  // A property of another type under this name (another client's doing)
  // refuses the append; the read below then reports it.
  CoopProbeCodes(d, COOP_CODE(BadMatch), [&] {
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
      if (batch.size() > 1)
        XChangeProperty(d, root, prop, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(&element), 1);
      return CoopSuccess;
    }
    if (found != None || after == 0) return CoopReject;
    offset += long(n);
  }
}

extern "C" CoopStatus CoopJoinExec(Widget parent, Widget *comm_out, const char *app_class,
                                   long *root_mask, UiExecCallback exec, int join) {
  CoopTraceScope scope("CoopJoinExec");
  COOP_TRACE(2, "Attempting to CoopJoin() as class \"%s\"\n", app_class);
  CoopRootEvMaskP = root_mask;
  CoopExecCallback = exec;
  if (!Comm.shell) make_comm(parent, comm_out, app_class);
  Display *d = XtDisplay(Comm.shell);
  Window own = XtWindow(Comm.shell);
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
  if (!Comm.shell) return;
  Display *d = XtDisplay(Comm.shell);
  // The whole property goes, whichever members it lists.
  XDeleteProperty(d, RootWindowOfScreen(XtScreen(Comm.shell)),
                  CoopIntern(d, CoopMakePropName(Comm.app_class)));
  drop_comm();
}

extern "C" int CoopGetAttributes(void) {
  CoopTraceScope scope("CoopGetAttributes");
  return 2;
}
