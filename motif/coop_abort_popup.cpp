// The Coop abort popup: "Starting new process" with a Cancel button.
#include "coop_abort_popup.h"
#include "abort_box.h"
#include "motif_reset_internal.h"

#include <Xm/Xm.h>
#include <X11/Shell.h>

static Widget g_popup = nullptr;

void coopAbortPopupResetForTests() { g_popup = nullptr; }

// The popup dies with its parent; the next call makes a fresh one.
static void PopupDestroyCB(Widget, XtPointer, XtPointer) { g_popup = nullptr; }

extern "C" Widget CoopGetAbortPopup(Widget parent, XtCallbackProc cancel) {
  if (g_popup) return g_popup;
  g_popup = XtCreatePopupShell("abortDialog", transientShellWidgetClass, parent, nullptr, 0);
  XtAddCallback(g_popup, XmNdestroyCallback, PopupDestroyCB, nullptr);

  XmString message =
      XmStringCreate(const_cast<char *>("Starting new process"), XmFONTLIST_DEFAULT_TAG);
  au_makeAbortBox(g_popup, cancel, message);
  XmStringFree(message);
  return g_popup;
}
