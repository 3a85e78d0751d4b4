/* Coop: X clients on one display cooperating as a set. A client joins under an
 * application class, finds the live member of another class and hands it
 * short text messages. All shared state lives in X window properties.
 * One thread only: the one that runs the Xt event loop. */
#ifndef VELO_COOP_H
#define VELO_COOP_H

#include "veloui_export.h"

#include <X11/Intrinsic.h>

#include "msgtable.h"
#include "ui_exec.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Results of every Coop operation that can fail. */
typedef int CoopStatus;
enum {
  CoopSuccess = 0,
  CoopReject = 1,      /* another live member is listed first, or this client is not listed */
  CoopNoManager = 2,   /* no start command registered for the receiver's class */
  CoopNoClient = 3,    /* no live receiver and none started, or it vanished at the send */
  CoopTimeout = 4,     /* the wait for a started member was broken off */
  CoopAbort = 5,       /* never returned */
  CoopBadState = 6,    /* send before this client made its comm window */
  CoopBadManager = 7,  /* never returned */
  CoopSendError = 8,   /* the X library refused the client message */
  CoopBadMessage = 9,  /* a message could not be read or has no callback, or is too long */
  CoopBadClass = 10,   /* receiver named without a class */
  CoopProtoError = 11  /* a property read back had the wrong type */
};

/* Status names by value, then "invalid CoopStatus", two fillers and a null. */
extern VELO_UI_EXPORT const char *const CoopStatusStrings[16];
VELO_UI_EXPORT const char *CoopStrError(unsigned status);

/* Texts of the layer, by 0-based position; the positions from its rows. */
extern VELO_UI_EXPORT const MessageTableRecord _coop_ui_msg_table;
enum {
#define MSG MSGTABLE_POSITION
#include "coop_msg.def"
#undef MSG
  COOP_MSG_COUNT
};

/* The receiver of a send: window is an out value set by the lookup. */
typedef struct CoopMember {
  Window window;
  const char *app_class;
} CoopMember;

/* Start commands by class; the table keeps the command pointer itself, so it
 * must stay valid for the life of the process. Ends at a null class. */
typedef struct CoopClassEntry {
  const char *app_class;
  const char *command;
} CoopClassEntry;

/* Message callbacks by kind; args is null when the message had none. The
 * result is ignored. Ends at a null kind. */
typedef int (*CoopMessageProc)(XClientMessageEvent *event, const char *kind, const char *args);
typedef struct CoopMessageEntry {
  const char *kind;
  CoopMessageProc callback;
} CoopMessageEntry;

VELO_UI_EXPORT void CoopRegisterClasses(const CoopClassEntry *table);
VELO_UI_EXPORT void CoopRegisterMessages(const CoopMessageEntry *table);
VELO_UI_EXPORT const char *CoopGetAbortClass(void);

/* Joins the set. root_mask points at the application's own root-window event
 * mask (or is null); join 0 makes a send-only client listed under no class.
 * *comm_out receives the comm shell when this call makes it. */
VELO_UI_EXPORT CoopStatus CoopJoinExec(Widget parent, Widget *comm_out, const char *app_class,
                                       long *root_mask, UiExecCallback exec, int join);
VELO_UI_EXPORT CoopStatus CoopJoin(Widget parent, Widget *comm_out, const char *app_class,
                                   long *root_mask);
VELO_UI_EXPORT CoopStatus CoopJoinSendOnly(Widget parent, Widget *comm_out, const char *app_class,
                                           long *root_mask);
VELO_UI_EXPORT void CoopBreak(void);
VELO_UI_EXPORT int CoopGetAttributes(void);

/* Finds the live member of member->app_class (starting one when start is set
 * and it is missing) and sets member->window. */
VELO_UI_EXPORT CoopStatus CoopGetWin(CoopMember *member, int start);

VELO_UI_EXPORT CoopStatus CoopSendMessage(CoopMember *member, const char *kind, const char *args,
                                          int value, Widget placement, int start);
VELO_UI_EXPORT CoopStatus CoopSend(CoopMember *member, const char *kind, const char *args,
                                   int value, Widget placement);
VELO_UI_EXPORT CoopStatus CoopBroadcast(const char *kind, const char *args, int value);
VELO_UI_EXPORT CoopStatus CoopDispatchMessage(XEvent *event);
/* Runs the event loop until every message this client sent was taken. */
VELO_UI_EXPORT void CoopBlockTillReceived(XtAppContext app);

/* Asks the help viewer (class "Help", started from the tool directory when
 * none runs) for help on key: a key ending its first "."-part in ".index" is
 * a catalogue, ".man" a manual page. With PRINT_HELP set (and not 0) each
 * request is printed and the last key kept in /tmp/map_string. */
VELO_UI_EXPORT void CoopHelpMessage(const char *key, int value, Widget placement);
/* Tell the abort tool about a window of this process; flag 0 withdraws it.
 * A null text is sent as an empty one. */
VELO_UI_EXPORT CoopStatus CoopRegisterExecWindow(int window, Widget placement, int flag,
                                                 const char *first, const char *second);
VELO_UI_EXPORT CoopStatus CoopRegisterAbortWindow(int window, Widget placement, int flag);

/* Actions bound on the comm shell. */
VELO_UI_EXPORT void CoopCatchMessage(Widget w, XEvent *event, String *params, Cardinal *count);
VELO_UI_EXPORT void CoopFreeProp(Widget w, XEvent *event, String *params, Cardinal *count);

#ifdef __cplusplus
}
#endif

#endif
