// Module state and callbacks shared by the prompt dialogs and their
// callbacks. Internal to libvelomotif.
#pragma once

#include <Xm/Xm.h>

#pragma GCC visibility push(hidden)

namespace motif_prompt {

// The dialogs' widgets. The proceed/yes_no box and the file box each fill
// two slots, as the record always had.
struct DialogWidgets {
  Widget simple_box;     // message box of the current proceed or yes_no dialog
  Widget simple_box_2;   // the same widget
  Widget file_box;       // file selection box (made once)
  Widget file_box_2;     // the same widget
  Widget list_shell;     // dialog shell of the list dialog (made once)
  Widget list_box;       // selection box of the list dialog
  Widget text_shell;     // dialog shell of the current text dialog
  Widget text_form;      // form of the text dialog
  Widget text_label;     // label of the text dialog
  Widget text_field;     // text field of the text dialog
  Widget text_abort;     // Abort push button of the text dialog
};

extern int prompting_for_password;  // text prompts hide the typed text
extern int Responded;               // the current prompt has its answer
extern int Response;                // result code of the current prompt
extern char *ResponseText;          // answer of the text and file prompts
extern int *ResponseChoices;        // answer of the list prompt
extern DialogWidgets Dialogs;
extern int SimpleOkCode;            // what OK answers in the current simple dialog

void simpleCallback(Widget widget, XtPointer client, XtPointer call);
void textCallback(Widget widget, XtPointer client, XtPointer call);
void updatePasswd(Widget widget, XtPointer client, XtPointer call);
void forgetPasswd(Widget widget, XtPointer client, XtPointer call);
void listCallback(Widget widget, XtPointer client, XtPointer call);
void fileCallback(Widget widget, XtPointer client, XtPointer call);
// The window manager's close of the text, list or file dialog: abort.
void closeCallback(Widget widget, XtPointer client, XtPointer call);

}  // namespace motif_prompt

#pragma GCC visibility pop
