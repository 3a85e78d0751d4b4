// State and helpers shared by the Coop units of libveloui (not installed).
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "coop.h"
#include "hash.h"
#include "imsg.h"

// The comm record: one per process.
struct CoopComm {
  Widget shell;     // comm shell, null while the process has none
  char *app_class;  // copy of the class given when the shell was made
};

// One message-property name (COOP_MESSAGE<n>), interned on the comm
// shell's display.
struct CoopMessageProperty {
  Atom atom;
  char *name;
  CoopMessageProperty *next;
};

// Coop's process-wide state: one record. Atoms, windows and widgets in it
// belong to one X server; CoopResetForTests forgets them all, so that the
// next test starts as a fresh process does.
struct CoopState {
  CoopComm Comm = {nullptr, nullptr};
  long *CoopRootEvMaskP = nullptr;           // application's root event mask, or null
  UiExecCallback CoopExecCallback = nullptr; // exec callback of the last join, or null
  hash_table_t ClassHash = nullptr;          // class -> start command (caller's text)
  hash_table_t MessageHash = nullptr;        // kind -> CoopMessageProc
  XtAppContext ActionsContext = nullptr;     // where the comm actions were added

  // Message-property names: written and not yet taken; ready for reuse,
  // most recently freed first.
  CoopMessageProperty *UsedProps = nullptr;
  CoopMessageProperty *FreeProps = nullptr;
  unsigned long PropCounter = 1;
  Atom AppClassAtom = None;  // "COOP_APP_CLASS"
  Atom MessageAtom = None;   // "COOP_MESSAGE"

  std::string CoopSet;  // ZEP_COOP_SET, read once
  bool CoopSetRead = false;
  char AbortClass[32] = "";  // "Abort-<hostid>", registered on first use
  char AbortCommand[1024] = "";

  Widget AbortPopup = nullptr;      // popup of the current comm shell, or null
  int CoopAbortRequested = 0;       // set by the popup's Cancel while a wait runs
  Widget PlacementWidget = nullptr; // placement widget of the last send
  int WaitingFor = 0;               // 1 while a start waits for its member
  int ChildPid = 0;                 // process id of the last started member's shell
  char Geometry[32] = "";           // geometry text of the popup; the shell keeps the pointer

  // The probe: one request with one X error trapped.
  unsigned long RequestSerial = 0;
  int RequestStatus = 0;
  int AtomStatus = 0;
  XErrorHandler OldEventHandler = nullptr;
  unsigned CoopTrapCodes = 0;  // bit n set: error code n is trapped

  // Help requests. Where help keys are written while PRINT_HELP is on
  // (tests point it elsewhere).
  const char *CoopHelpStringFile = "/tmp/map_string";
  char HelpCommand[1024] = "";
  CoopMember HelpMember = {None, "Help"};
  bool HelpDecided = false;
  bool PrintHelp = false;
  int HelpFd = -1;  // open help-string file while the switch is on
};
extern CoopState g_coop;

// Frees what the state holds and puts it back as at start; the comm shell
// and popup are left to their display (tests close it).
void CoopResetForTests();
// Frees the message-property records (part of the reset).
void CoopFreeMessageProps();

// The start command of one of the system's tools: csh execs it from the
// tool directory.
void CoopToolCommand(char *command, size_t size, const char *tool);
// Sets key's value in a Coop table, making the table on first use.
void CoopTableSet(hash_table_t *table, const char *key, void *value);

int badWindowHandler(Display *display, XErrorEvent *error);
int badAtomHandler(Display *display, XErrorEvent *error);

// Runs request() with handler installed as the X error handler and *flag
// cleared; true when the handler set the flag. A request that had a reply
// has met its error already; only one without a reply needs the XSync.
template <class F>
bool CoopProbe(Display *display, XErrorHandler handler, int *flag, F &&request) {
  g_coop.RequestSerial = NextRequest(display);
  g_coop.OldEventHandler = XSetErrorHandler(handler);
  *flag = 0;
  request();
  if (LastKnownRequestProcessed(display) + 1 < NextRequest(display)) XSync(display, False);
  XSetErrorHandler(g_coop.OldEventHandler);
  return *flag != 0;
}

// The BadWindow probe: true when request() hit BadWindow.
template <class F>
bool CoopProbeWindow(Display *display, F &&request) {
  return CoopProbe(display, badWindowHandler, &g_coop.RequestStatus, request);
}

// Runs request() with the given X error codes trapped for its serial; true
// when one of them arrived. For requests whose failure a peer can cause.
int CoopTrapHandler(Display *display, XErrorEvent *error);
template <class F>
bool CoopProbeCodes(Display *display, unsigned codes, F &&request) {
  g_coop.CoopTrapCodes = codes;
  return CoopProbe(display, CoopTrapHandler, &g_coop.RequestStatus, request);
}
#define COOP_CODE(code) (1u << (code))

// Xlib's prototypes predate const; the name is only read.
inline Atom CoopIntern(Display *display, const char *name) {
  return XInternAtom(display, const_cast<char *>(name), False);
}
Atom CoopAppClassAtom(Display *display);
/* Hands a message a peer left in a property ("kind" or "kind:args", the
 * value as Xlib gives it, ended by a zero byte of its own and split in
 * place) to the callback registered for its kind. */
CoopStatus CoopDeliverMessage(XClientMessageEvent *cm, Atom coop, Atom type, unsigned char *data);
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

