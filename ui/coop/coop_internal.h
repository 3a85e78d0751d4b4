// State and helpers shared by the Coop units of libveloui (not installed).
#pragma once

#include <X11/Xlib.h>

#include "coop.h"
#include "hash.h"
#include "imsg.h"

// The comm record: one per process.
struct CoopComm {
  Widget shell;     // comm shell, null while the process has none
  char *app_class;  // copy of the class given when the shell was made
};
extern CoopComm Comm;

extern long *CoopRootEvMaskP;          // application's root event mask, or null
extern UiExecCallback CoopExecCallback;  // exec callback of the last join, or null
extern hash_table_t ClassHash;         // class -> start command (caller's text)
// The start command of one of the system's tools: csh execs it from the
// tool directory.
void CoopToolCommand(char *command, size_t size, const char *tool);
// Sets key's value in a Coop table, making the table on first use.
void CoopTableSet(hash_table_t *table, const char *key, void *value);

extern Widget AbortPopup;      // popup of the current comm shell, or null
extern Widget PlacementWidget; // placement widget of the last send
extern int WaitingFor;         // 1 while a start waits for its member
// Set by the popup's Cancel while a wait runs; the wait tests and clears it.
extern int CoopAbortRequested;

// The probe: one request with one X error trapped.
extern unsigned long RequestSerial;
extern int RequestStatus;
extern int AtomStatus;
extern XErrorHandler OldEventHandler;
int badWindowHandler(Display *display, XErrorEvent *error);
int badAtomHandler(Display *display, XErrorEvent *error);

// Runs request() with handler installed as the X error handler and *flag
// cleared; true when the handler set the flag. A request that had a reply
// has met its error already; only one without a reply needs the XSync.
template <class F>
bool CoopProbe(Display *display, XErrorHandler handler, int *flag, F &&request) {
  RequestSerial = NextRequest(display);
  OldEventHandler = XSetErrorHandler(handler);
  *flag = 0;
  request();
  if (LastKnownRequestProcessed(display) + 1 < NextRequest(display)) XSync(display, False);
  XSetErrorHandler(OldEventHandler);
  return *flag != 0;
}

// The BadWindow probe: true when request() hit BadWindow.
template <class F>
bool CoopProbeWindow(Display *display, F &&request) {
  return CoopProbe(display, badWindowHandler, &RequestStatus, request);
}

// Runs request() with the given X error codes trapped for its serial; true
// when one of them arrived. For requests whose failure a peer can cause.
int CoopTrapHandler(Display *display, XErrorEvent *error);
extern unsigned CoopTrapCodes;  // bit n set: error code n is trapped
template <class F>
bool CoopProbeCodes(Display *display, unsigned codes, F &&request) {
  CoopTrapCodes = codes;
  return CoopProbe(display, CoopTrapHandler, &RequestStatus, request);
}
#define COOP_CODE(code) (1u << (code))

// Xlib's prototypes predate const; the name is only read.
inline Atom CoopIntern(Display *display, const char *name) {
  return XInternAtom(display, const_cast<char *>(name), False);
}
Atom CoopAppClassAtom(Display *display);
Atom CoopMessageAtom(Display *display);

const char *CoopMakePropName(const char *app_class);
// Message-property names of a comm window that is going away come free.
void CoopForgetMessageProps();

// The first window listed in the class property atom on root; false when
// the property is missing, empty or not of type WINDOW.
bool CoopFirstListed(Display *display, Window root, Atom atom, Window *first);

Window CoopFindWindow(Window own, const Window *list, int count, const char *app_class);

// Starting a missing member of member->app_class; the lookup's last step.
CoopStatus CoopStartApp(CoopMember *member, int start);

// Cancel callback of the abort popup.
void abortCallback(Widget w, XtPointer client, XtPointer call);
// The popup maker of libvelomotif, bound by name at run time; null when the
// program did not load it.
typedef Widget (*CoopAbortPopupProc)(Widget parent, XtCallbackProc cancel);
CoopAbortPopupProc CoopAbortPopupMaker();

// Trace lines under the "ui/coop" subsystem.
bool CoopTraceOn(int level);
#define COOP_TRACE(level, format, ...) \
  do { \
    if (CoopTraceOn(level)) imsg_print(IMSG_TRACE, format, -1, ##__VA_ARGS__); \
  } while (0)

// Entry and return lines of an operation at level 3.
class CoopTraceScope {
 public:
  explicit CoopTraceScope(const char *name);
  ~CoopTraceScope();
  CoopTraceScope(const CoopTraceScope &) = delete;
  CoopTraceScope &operator=(const CoopTraceScope &) = delete;

 private:
  const char *name_;
};

// Where help keys are written while PRINT_HELP is on (tests point it elsewhere).
extern const char *CoopHelpStringFile;
