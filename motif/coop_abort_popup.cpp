// The Coop abort popup: "Starting new process" with a Cancel button.
#include "coop_abort_popup.h"

#include <Xm/MessageB.h>
#include <Xm/Xm.h>
#include <X11/Shell.h>

static Widget g_popup = nullptr;

// The popup dies with its parent; the next call makes a fresh one.
static void PopupDestroyCB(Widget, XtPointer, XtPointer) { g_popup = nullptr; }

extern "C" Widget CoopGetAbortPopup(Widget parent, XtCallbackProc cancel) {
  if (g_popup) return g_popup;
  g_popup = XtCreatePopupShell("abortDialog", transientShellWidgetClass, parent, nullptr, 0);
  XtAddCallback(g_popup, XmNdestroyCallback, PopupDestroyCB, nullptr);

  XtCallbackRec cancel_list[] = {{cancel, nullptr}, {nullptr, nullptr}};
  XmString message =
      XmStringCreate(const_cast<char *>("Starting new process"), XmFONTLIST_DEFAULT_TAG);
  Arg args[3];
  XtSetArg(args[0], XmNcancelCallback, cancel_list);
  XtSetArg(args[1], XmNmessageString, message);
  XtSetArg(args[2], XmNdialogType, XmDIALOG_INFORMATION);
  Widget box = XmCreateMessageBox(g_popup, const_cast<char *>("abortMessage"), args, 3);
  XmStringFree(message);
  XtManageChild(box);
  XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
  XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
  return g_popup;
}
