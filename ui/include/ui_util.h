/* Display-wide services of the X tools: busy pointers over top-level
 * windows, event refresh, the toolkit language procedure, the DISPLAY
 * variable, and X error printing. */
#ifndef VELO_UI_UTIL_H
#define VELO_UI_UTIL_H

#include "veloui_export.h"

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Called for a busy exception with its widget, client data and the
 * input-only window that keeps it usable. */
typedef void (*UiUtlBusyProc)(Widget widget, XtPointer client_data, Window window);

/* A widget that stays usable while its top-level widget is busy. An array
 * of exceptions ends with one whose widget is null. */
typedef struct UiUtlBusyException {
  Widget widget;
  XtPointer client_data;
  UiUtlBusyProc proc; /* or null */
} UiUtlBusyException;

/* A top-level widget to cover and its exceptions (or null). An array of
 * entries ends with one whose widget is null. */
typedef struct UiUtlBusyEntry {
  Widget widget;
  UiUtlBusyException *exceptions;
} UiUtlBusyEntry;

/* Covers (on non-zero) or uncovers the widgets (array ended by null) with a
 * watch pointer. */
VELO_UI_EXPORT void uiUtlBusyCursor(Widget *widgets, int on);
/* Covers or uncovers the entries with an animated clock pointer that turns
 * at each clock tick of the message layer; exceptions keep the arrow. */
VELO_UI_EXPORT void uiUtlBusy(UiUtlBusyEntry *entries, int on);

/* Dispatches the queued expose and structure events at once. */
VELO_UI_EXPORT void uiUtlRefresh(Display *display);

/* Toolkit language procedure (XtSetLanguageProc): sets the process locale
 * from `name` and returns the locale in force. */
VELO_UI_EXPORT String uiUtlLanguageProc(Display *display, String name, XtPointer client_data);

/* Puts DISPLAY=<the display's name> into the environment. */
VELO_UI_EXPORT void uiUtlSetDisplayEV(Display *display);

/* Request names by major opcode; row 0 names an invalid code. */
extern VELO_UI_EXPORT const char *const UiUtlRequestCodes[121];
/* Prints the X error to standard error; returns the last print's result. */
VELO_UI_EXPORT int uiUtlXPrintError(Display *display, XErrorEvent *event);
/* Fatal X error handler: prints the error, then aborts when ZEP_DUMP is set
 * and empty or all "0", else exits with status 1. Never returns. */
VELO_UI_EXPORT __attribute__((noreturn)) int uiUtlXErrorHandler(Display *display,
                                                                XErrorEvent *event);

#ifdef __cplusplus
}
#endif

#endif
