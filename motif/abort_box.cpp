/*
 * Fills a given shell with an information box whose one remaining button runs the caller's cancel
 * procedure.
 */
#include "abort_box.h"

#include <Xm/MessageB.h>

void au_makeAbortBox(Widget shell, XtCallbackProc cancel, XmString message) {
  // Xt reads a callback list up to its null record.
  XtCallbackRec cancel_list[] = {{cancel, nullptr}, {nullptr, nullptr}};
  Arg args[3];
  XtSetArg(args[0], XmNcancelCallback, cancel_list);
  XtSetArg(args[1], XmNmessageString, message);
  XtSetArg(args[2], XmNdialogType, XmDIALOG_INFORMATION);
  Widget box = XmCreateMessageBox(shell, const_cast<char *>("abortMessage"), args, 3);
  XtManageChild(box);
  XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
  XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
}
