// The Motif prompt dialogs: one procedure per prompt kind of the message
// layer. Each builds (or reuses) its dialog, waits in a modal loop of its
// own until a callback has answered, and returns the answer code.
#include <X11/Xatom.h>
#include <Xm/DialogS.h>
#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/SelectioB.h>
#include <Xm/Separator.h>
#include <Xm/Text.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "answer_text.h"
#include "au_xmstring.h"
#include "fileutl.h"
#include "imsg.h"
#include "locale_fonts.h"
#include "motif_prompt.h"
#include "prompt_file_box.h"
#include "prompt_fit.h"
#include "prompt_input_method.h"
#include "prompt_state.h"

namespace motif_prompt {
namespace {

// The marker event a waiting loop elsewhere in the process puts back to
// wake the toolkit; it belongs to no window and is never dispatched.
constexpr unsigned long kWakeMarker = 0xdeadbeef;
constexpr char kFixedTitle[] = "Tarsel";


// A label of the message table.
std::string LabelText(int position) {
  char buffer[IMSG_SPRINTF_MAX];
  imsg_sprintf(buffer, &_motif_motif_msg_table, position);
  return buffer;
}

// The same as a compound string.
XmString Label(int position) {
  return XmStringCreateLocalized(const_cast<char *>(LabelText(position).c_str()));
}

// What a dialog shows, for its fonts: the caller's texts (the null ones
// left out) and the labels at `labels`.
std::vector<std::string> DialogTexts(std::initializer_list<const char *> texts,
                                     std::initializer_list<int> labels) {
  std::vector<std::string> shown;
  for (const char *text : texts)
    if (text != nullptr) shown.emplace_back(text);
  for (int position : labels) shown.push_back(LabelText(position));
  return shown;
}

// A one-entry callback list; Xt copies lists when a widget is made.
template <XtCallbackProc Proc>
XtCallbackRec *CallbackList() {
  static XtCallbackRec list[2] = {{Proc, nullptr}, {nullptr, nullptr}};
  return list;
}

// Asks an Open Look window manager to give the dialog a resize decoration.
void ChangePropertyOfTransientShell(Widget widget) {
  Display *display = XtDisplay(widget);
  if (g_prompt.OlDecorResize == 0) {
    g_prompt.OlDecorResize = XmInternAtom(display, const_cast<char *>("_OL_DECOR_RESIZE"), False);
    g_prompt.OlDecorAdd = XmInternAtom(display, const_cast<char *>("_OL_DECOR_ADD"), False);
  }
  XtRealizeWidget(widget);
  long value = static_cast<long>(g_prompt.OlDecorResize);  // format 32 travels as long
  XChangeProperty(display, XtWindow(widget), g_prompt.OlDecorAdd, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char *>(&value), 1);
}

// Shows a dialog by managing `box`, its dialog shell's child: the box's
// window is mapped first, so that the shell shows with all of it. The
// shell maps as the box is managed, the box only after: the focus given
// to the dialog in between would find no field to go to, and the keys
// typed at once would be lost.
void ShowDialog(Widget box) {
  XtRealizeWidget(box);
  XMapWindow(XtDisplay(box), XtWindow(box));
  XtManageChild(box);
}

void ModalLoop(Widget parent) {
  XtAppContext app = XtWidgetToApplicationContext(parent);
  while (!g_prompt.Responded) {
    XEvent event;
    XtAppNextEvent(app, &event);
    if (event.type == ClientMessage && event.xclient.display == nullptr &&
        event.xclient.message_type == kWakeMarker)
      continue;
    g_prompt.ActingWidget = nullptr;
    g_prompt.ActingAction = nullptr;
    XtDispatchEvent(&event);
    g_prompt.ActingWidget = nullptr;  // it may be gone once the event is
    g_prompt.ActingAction = nullptr;
  }
  EndPlacing();
}

// Takes a dialog's shell down for good. As the shell goes, the toolkit
// hands it a made-up key (to clear where keys are sent), and so keeps the
// freed shell as the last widget a key went to, with its ancestors: a
// widget of the next dialog made at the same address would take that
// dialog's first key, past the field that has the focus (a key typed with
// the pointer on OK, where the last dialog's OK was). A made-up key for
// the parent, which stays, leaves that in its place; keycode 0 is no key.
void DestroyDialog(Widget shell, Widget parent) {
  XtDestroyWidget(shell);
  while (parent != nullptr && !XtIsRealized(parent)) parent = XtParent(parent);
  if (parent == nullptr) return;
  XEvent event = {};
  event.xkey.type = KeyPress;
  event.xkey.send_event = True;
  event.xkey.display = XtDisplay(parent);
  event.xkey.window = XtWindow(parent);
  event.xkey.root = RootWindowOfScreen(XtScreen(parent));
  event.xkey.time = XtLastTimestampProcessed(XtDisplay(parent));
  event.xkey.keycode = 0;
  XtDispatchEvent(&event);
}

// Notes whose action an event runs, so that a field can tell the changes
// another widget of its dialog makes from what the user puts in.
void NoteAction(Widget widget, XtPointer, String action, XEvent *, String *, Cardinal *) {
  g_prompt.ActingWidget = widget;
  g_prompt.ActingAction = action;
}

// Return in a list answers with the items it shows selected, as OK does;
// it selects nothing itself.
void AnswerList(Widget, XEvent *event, String *, Cardinal *) {
  Widget box = g_prompt.Dialogs.list_box;
  if (box == nullptr) return;
  XmSelectionBoxCallbackStruct cbs = {};
  cbs.reason = XmCR_OK;
  cbs.event = event;
  XtCallCallbacks(box, XmNokCallback, &cbs);
}

// The action hook and the list's action, once in the application.
void AddActions(Widget widget) {
  XtAppContext app = XtWidgetToApplicationContext(widget);
  if (g_prompt.ActionsApp == app) return;
  g_prompt.ActionsApp = app;
  XtAppAddActionHook(app, NoteAction, nullptr);
  static XtActionsRec actions[] = {{const_cast<char *>("velo-answer-list"), AnswerList}};
  XtAppAddActions(app, actions, XtNumber(actions));
}

// Return (the Motif activate key) presses the button that has the focus,
// not only the dialog's default.
void ReturnPresses(Widget button) {
  static XtTranslations translations = XtParseTranslationTable(
      "<Key>osfActivate: ArmAndActivate()\n"
      "<Key>Return: ArmAndActivate()\n"
      "<Key>KP_Enter: ArmAndActivate()");
  XtOverrideTranslations(button, translations);
}

// The window manager's close of a dialog shell answers abort instead of
// hiding a dialog that would then wait for ever.
void CloseAnswersAbort(Widget shell) {
  XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
  Atom delete_window =
      XmInternAtom(XtDisplay(shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
  XmAddWMProtocolCallback(shell, delete_window, closeCallback, nullptr);
}

Widget initSimple(Widget parent, int type) {
  Arg args[8];
  int n = 0;
  XtSetArg(args[n], XmNokCallback, CallbackList<simpleCallback>()); n++;
  XtSetArg(args[n], XmNcancelCallback, CallbackList<simpleCallback>()); n++;
  XtSetArg(args[n], XmNhelpCallback, CallbackList<simpleCallback>()); n++;
  XtSetArg(args[n], XmNunmapCallback, CallbackList<simpleCallback>()); n++;
  XtSetArg(args[n], XmNtitle, kFixedTitle); n++;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL); n++;
  // The box stays up until the answer is read: a cancel that answers
  // nothing must not take it away.
  XtSetArg(args[n], XmNautoUnmanage, False); n++;
  char name[] = "simpleDialog";
  Widget box;
  switch (type) {
    case IMSG_INFO: box = XmCreateInformationDialog(parent, name, args, n); break;
    case IMSG_WARNING: box = XmCreateWarningDialog(parent, name, args, n); break;
    case IMSG_ERROR: box = XmCreateErrorDialog(parent, name, args, n); break;
    default: box = XmCreateMessageDialog(parent, name, args, n); break;
  }
  g_prompt.Dialogs.simple_box = box;
  g_prompt.Dialogs.simple_box_2 = box;
  return box;
}

void ShowButton(Widget box, unsigned char child, bool shown) {
  Widget button = XmMessageBoxGetChild(box, child);
  if (shown) XtManageChild(button);
  else XtUnmanageChild(button);
}

// Proceed and yes_no: the same message box with other buttons.
int SimplePrompt(bool yes_no, int type, const char *prompt, int mask, int def, Widget parent) {
  Widget box = initSimple(parent, type);
  UseLocaleFonts(box, yes_no
                          ? DialogTexts({prompt}, {MOTIF_MSG_YES, MOTIF_MSG_NO, MOTIF_MSG_ABORT})
                          : DialogTexts({prompt}, {MOTIF_MSG_PROCEED, MOTIF_MSG_ABORT}),
                 Drawn::kTextsOnly);
  g_prompt.Responded = 0;
  g_prompt.SimpleOkCode = yes_no ? IMSG_PROMPT_YES : IMSG_PROMPT_ACCEPT;
  if (yes_no && (mask & IMSG_PROMPT_NO)) g_prompt.SimpleCancelCode = IMSG_PROMPT_NO;
  else if (mask & IMSG_PROMPT_ABORT) g_prompt.SimpleCancelCode = IMSG_PROMPT_ABORT;
  else g_prompt.SimpleCancelCode = 0;
  g_prompt.SimpleAbortShown = (mask & IMSG_PROMPT_ABORT) != 0;

  XmString ok = nullptr, cancel = nullptr, help = nullptr;
  Arg args[5];
  int n = 0;
  if (yes_no) {
    ShowButton(box, XmDIALOG_OK_BUTTON, mask & IMSG_PROMPT_YES);
    ShowButton(box, XmDIALOG_CANCEL_BUTTON, mask & IMSG_PROMPT_NO);
    ShowButton(box, XmDIALOG_HELP_BUTTON, mask & IMSG_PROMPT_ABORT);
    ok = Label(MOTIF_MSG_YES);
    cancel = Label(MOTIF_MSG_NO);
    XtSetArg(args[n], XmNokLabelString, ok); n++;
    XtSetArg(args[n], XmNcancelLabelString, cancel); n++;
  } else {
    ShowButton(box, XmDIALOG_OK_BUTTON, mask & IMSG_PROMPT_ACCEPT);
    ShowButton(box, XmDIALOG_CANCEL_BUTTON, false);
    ShowButton(box, XmDIALOG_HELP_BUTTON, mask & IMSG_PROMPT_ABORT);
    ok = Label(MOTIF_MSG_PROCEED);
    XtSetArg(args[n], XmNokLabelString, ok); n++;
  }
  help = Label(MOTIF_MSG_ABORT);
  XtSetArg(args[n], XmNhelpLabelString, help); n++;

  // The default may name a hidden button; it is set all the same.
  unsigned char default_button = XmDIALOG_OK_BUTTON;
  if (yes_no && (def & IMSG_PROMPT_YES)) default_button = XmDIALOG_OK_BUTTON;
  else if (yes_no && (def & IMSG_PROMPT_NO)) default_button = XmDIALOG_CANCEL_BUTTON;
  else if (!yes_no && (def & IMSG_PROMPT_ACCEPT)) default_button = XmDIALOG_OK_BUTTON;
  else if (def & IMSG_PROMPT_ABORT) default_button = XmDIALOG_HELP_BUTTON;
  XtSetArg(args[n], XmNdefaultButtonType, default_button); n++;

  Widget message_label = XmMessageBoxGetChild(box, XmDIALOG_MESSAGE_LABEL);
  const std::string shown = FittedPromptText(message_label, prompt);
  XmString message = au_stringToXmString(shown.c_str());
  XtSetArg(args[n], XmNmessageString, message); n++;
  XtSetValues(box, args, n);
  XmStringFree(ok);
  XmStringFree(cancel);
  XmStringFree(help);
  XmStringFree(message);
  // A tall prompt goes into the box's work area.
  Widget area = PlacePromptInBox(box, message_label, shown);

  // Shown once, at its size, where the window manager is to frame it.
  XtWidgetGeometry preferred = {};
  XtQueryGeometry(box, nullptr, &preferred);
  CentreBeforeShown(XtParent(box), box, preferred.width, preferred.height);
  ChangePropertyOfTransientShell(box);
  WhenShown(XtParent(box), nullptr);
  ShowDialog(box);
  SettleDialog(XtParent(box), area);
  ModalLoop(parent);
  int answer = g_prompt.Response;
  XtUnmanageChild(box);
  DestroyDialog(XtParent(box), parent);
  g_prompt.Dialogs.simple_box = g_prompt.Dialogs.simple_box_2 = nullptr;
  return answer;
}

int imsg_ui_prompt_proceed(int type, const char *prompt, int mask, int def, void *parent) {
  return SimplePrompt(false, type, prompt, mask, def, static_cast<Widget>(parent));
}

int imsg_ui_prompt_yes_no(int type, const char *prompt, int mask, int def, void *parent) {
  return SimplePrompt(true, type, prompt, mask, def, static_cast<Widget>(parent));
}

// Attachments of the text dialog's prompt, label or area: the form's
// top, left and right, 5 pixels in. Fills six arguments; their count.
int AtTopOfForm(Arg *args) {
  int n = 0;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM); n++;
  XtSetArg(args[n], XmNleftOffset, 5); n++;
  XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM); n++;
  XtSetArg(args[n], XmNrightOffset, 5); n++;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM); n++;
  XtSetArg(args[n], XmNtopOffset, 5); n++;
  return n;
}

// A default the field starts with is selected, the insertion point at its
// end: typing replaces it, a motion keeps it.
void SelectAll(Widget field) {
  XmTextPosition end = XmTextGetLastPosition(field);
  if (end == 0) return;
  XmTextSetSelection(field, 0, end, XtLastTimestampProcessed(XtDisplay(field)));
  XmTextSetInsertionPosition(field, end);
}

// Rows of the text field: the default's lines plus one (at most 25), else
// 3 for a multi-line field and 1 for a one-line field.
short TextRows(const char *def, int multi_line) {
  if (def == nullptr) return multi_line ? 3 : 1;
  int rows = 2;
  for (const char *p = def; *p != '\0' && rows < 25; ++p)
    if (*p == '\n') ++rows;
  return static_cast<short>(rows);
}

int imsg_ui_prompt_text(const char *prompt, const char *def, int multi_line, char **text_out,
                        void *parent_pointer) {
  Widget parent = static_cast<Widget>(parent_pointer);
  if (g_prompt.prompting_for_password) {
    multi_line = 0;
    def = nullptr;
  }
  const std::vector<std::string> texts =
      DialogTexts({prompt, def}, {MOTIF_MSG_OK, MOTIF_MSG_ABORT});
  Arg args[12];
  int n = 0;

  char title[IMSG_SPRINTF_MAX];
  imsg_sprintf(title, &_motif_motif_msg_table, MOTIF_MSG_PROMPT_TITLE);
  XtSetArg(args[n], XmNtitle, title); n++;
  Widget shell = XmCreateDialogShell(parent, const_cast<char *>("textDialog"), args, n);
  g_prompt.Dialogs.text_shell = shell;
  CloseAnswersAbort(shell);

  n = 0;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL); n++;
  if (multi_line == 1) { XtSetArg(args[n], XmNheight, 250); n++; }
  Widget form = XmCreateForm(shell, const_cast<char *>("textForm"), args, n);
  g_prompt.Dialogs.text_form = form;

  XmString label = Label(MOTIF_MSG_OK);
  n = 0;
  XtSetArg(args[n], XmNactivateCallback, CallbackList<textCallback>()); n++;
  XtSetArg(args[n], XmNlabelString, label); n++;
  XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM); n++;
  XtSetArg(args[n], XmNbottomOffset, 5); n++;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM); n++;
  XtSetArg(args[n], XmNleftOffset, 5); n++;
  Widget ok_button = XmCreatePushButton(form, const_cast<char *>("ok"), args, n);
  ReturnPresses(ok_button);
  XtManageChild(ok_button);
  XmStringFree(label);

  label = Label(MOTIF_MSG_ABORT);
  n = 0;
  XtSetArg(args[n], XmNactivateCallback, CallbackList<textCallback>()); n++;
  XtSetArg(args[n], XmNlabelString, label); n++;
  XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM); n++;
  XtSetArg(args[n], XmNbottomOffset, 5); n++;
  XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM); n++;
  XtSetArg(args[n], XmNrightOffset, 5); n++;
  Widget abort_button = XmCreatePushButton(form, const_cast<char *>("abort"), args, n);
  g_prompt.Dialogs.text_abort = abort_button;
  ReturnPresses(abort_button);
  XtManageChild(abort_button);
  XmStringFree(label);
  // Escape in the field activates the form's cancel button: Abort.
  XtVaSetValues(form, XmNcancelButton, abort_button, nullptr);

  n = AtTopOfForm(args);
  Widget prompt_label = XmCreateLabel(form, const_cast<char *>("textLabel"), args, n);
  g_prompt.Dialogs.text_label = prompt_label;
  XtManageChild(prompt_label);

  n = 0;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM); n++;
  XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM); n++;
  XtSetArg(args[n], XmNbottomAttachment, XmATTACH_WIDGET); n++;
  XtSetArg(args[n], XmNbottomWidget, abort_button); n++;
  XtSetArg(args[n], XmNbottomOffset, 5); n++;
  Widget separator = XmCreateSeparator(form, const_cast<char *>("textSep"), args, n);
  XtManageChild(separator);
  // The prompt is wrapped in the fonts the label draws it with.
  UseLocaleFonts(form, texts, Drawn::kTextsOnly);
  const std::string shown = FittedPromptText(prompt_label, prompt);
  label = au_stringToXmString(shown.c_str());
  XtVaSetValues(prompt_label, XmNlabelString, label, nullptr);
  XmStringFree(label);

  Arg field_args[16];
  int m = 0;
  XtSetArg(field_args[m], XmNvalue, def != nullptr ? def : ""); m++;
  XtSetArg(field_args[m], XmNrows, TextRows(def, multi_line)); m++;
  XtSetArg(field_args[m], XmNcolumns, static_cast<short>(MB_CUR_MAX > 1 ? 40 : 80)); m++;
  XtSetArg(field_args[m], XmNleftAttachment, XmATTACH_FORM); m++;
  XtSetArg(field_args[m], XmNleftOffset, 5); m++;
  XtSetArg(field_args[m], XmNrightAttachment, XmATTACH_FORM); m++;
  XtSetArg(field_args[m], XmNrightOffset, 5); m++;
  XtSetArg(field_args[m], XmNbottomAttachment, XmATTACH_WIDGET); m++;
  XtSetArg(field_args[m], XmNbottomWidget, separator); m++;
  XtSetArg(field_args[m], XmNbottomOffset, 5); m++;
  XtSetArg(field_args[m], XmNtopAttachment, XmATTACH_WIDGET); m++;
  XtSetArg(field_args[m], XmNtopWidget, prompt_label); m++;
  XtSetArg(field_args[m], XmNtopOffset, 5); m++;
  XtSetArg(field_args[m], XmNactivateCallback, CallbackList<textCallback>()); m++;

  Widget field;
  XtWidgetGeometry preferred;
  Dimension width = 0;
  if (multi_line) {
    // The one-line field gives the width, the scrolled one the height.
    Arg single = {};
    XtSetArg(single, XmNeditMode, XmSINGLE_LINE_EDIT);
    field_args[m] = single;
    field = XmCreateText(form, const_cast<char *>("text"), field_args, m + 1);
    UseLocaleFonts(field, texts);
    XtManageChild(field);
    XtQueryGeometry(form, nullptr, &preferred);
    width = preferred.width;
    XtDestroyWidget(field);
    XtSetArg(field_args[m], XmNeditMode, XmMULTI_LINE_EDIT);
    field = XmCreateScrolledText(form, const_cast<char *>("text"), field_args, m + 1);
    XtAddCallback(field, XmNmodifyVerifyCallback, verifyAnswerText,
                  FieldData(AnswerField::kMultiLine));
    UseLocaleFonts(XtParent(field), texts);
    XtManageChild(field);
    // The scrolled window is laid out only when shown; give it the size
    // its text asks for, so that the form's answer counts the rows.
    Widget scrolled = XtParent(field);
    XtWidgetGeometry wanted;
    XtQueryGeometry(scrolled, nullptr, &wanted);
    XtVaSetValues(scrolled, XmNheight, wanted.height, nullptr);
  } else {
    XtSetArg(field_args[m], XmNeditMode, XmSINGLE_LINE_EDIT); m++;
    field = XmCreateText(form, const_cast<char *>("text"), field_args, m);
    XtAddCallback(field, XmNmodifyVerifyCallback, verifyAnswerText,
                  FieldData(g_prompt.prompting_for_password ? AnswerField::kPassword
                                                            : AnswerField::kOneLine));
    if (g_prompt.prompting_for_password) {
      XtAddCallback(field, XmNdestinationCallback, refuseOwnStars, nullptr);
      XtAddCallback(field, XmNdestroyCallback, forgetPasswd, nullptr);
    }
    UseLocaleFonts(field, texts);
    XtManageChild(field);
  }
  g_prompt.Dialogs.text_field = field;
  // A tall prompt goes above the field in place of the label. The form
  // answers a query with the height it was given; its children's chain
  // tells what it needs.
  Widget field_top = multi_line ? XtParent(field) : field;
  auto chain_height = [&] {
    Widget area = XtNameToWidget(form, "promptArea");
    Dimension area_height = 0;
    if (area != nullptr && XtIsManaged(area)) XtVaGetValues(area, XmNheight, &area_height, nullptr);
    int prompt_height = area_height != 0 ? area_height : PreferredHeight(prompt_label);
    return 5 * 5 + prompt_height + PreferredHeight(field_top) + PreferredHeight(separator) +
           PreferredHeight(abort_button);
  };
  Widget area = PlacePrompt(prompt_label, shown, chain_height, [form, field_top] {
    Arg area_args[6];
    Widget made = MakePromptArea(form, area_args, AtTopOfForm(area_args));
    XtVaSetValues(field_top, XmNtopWidget, made, nullptr);
    return made;
  });
  XtQueryGeometry(form, nullptr, &preferred);
  if (!multi_line || area != nullptr) width = std::max(width, preferred.width);
  // Never lower than the chain: a given height of 250 must not squeeze a
  // long prompt or the field.
  Dimension height = static_cast<Dimension>(std::max<int>(preferred.height, chain_height()));

  XtUnmanageChild(form);
  CentreBeforeShown(shell, form, width, height);
  ChangePropertyOfTransientShell(shell);
  g_prompt.Responded = 0;
  WhenShown(shell, form);
  ShowDialog(form);
  SettleDialog(shell, area);
  XmProcessTraversal(field, XmTRAVERSE_CURRENT);
  SelectAll(field);
  ModalLoop(parent);

  XtUnmanageChild(form);
  DestroyDialog(shell, parent);
  g_prompt.Dialogs.text_shell = g_prompt.Dialogs.text_form = g_prompt.Dialogs.text_label = nullptr;
  g_prompt.Dialogs.text_field = g_prompt.Dialogs.text_abort = nullptr;
  *text_out = g_prompt.ResponseText;
  return g_prompt.Response;
}

constexpr char kSymbolFont[] = "-*-symbol-*-*-*--*-*-*-*-*-*-*-*";

// Width of the list dialog: room for the prompt as the symbol font draws it.
Dimension ListWidth(Display *display, XmString prompt) {
  XFontStruct *font = XLoadQueryFont(display, kSymbolFont);
  if (font == nullptr) return 200;  // no such font on this server
  XmFontList fonts = XmFontListCreate(font, const_cast<char *>(XmSTRING_DEFAULT_CHARSET));
  Dimension width = XmStringWidth(fonts, prompt);
  XmFontListFree(fonts);
  XFreeFont(display, font);
  return width <= 99 ? 200 : static_cast<Dimension>(width + 100);
}

void MakeListDialog(Widget parent, const std::vector<std::string> &texts) {
  char title[IMSG_SPRINTF_MAX];
  imsg_sprintf(title, &_motif_motif_msg_table, MOTIF_MSG_PROMPT_TITLE);
  Arg args[9];
  int n = 0;
  XtSetArg(args[n], XmNtitle, title); n++;
  Widget shell = XmCreateDialogShell(parent, const_cast<char *>("listDialog"), args, n);
  g_prompt.Dialogs.list_shell = shell;
  CloseAnswersAbort(shell);

  XmString abort_label = Label(MOTIF_MSG_ABORT);
  n = 0;
  XtSetArg(args[n], XmNokCallback, CallbackList<listCallback>()); n++;
  XtSetArg(args[n], XmNhelpCallback, CallbackList<listCallback>()); n++;
  // Escape cancels through the hidden Cancel button: it aborts, and only
  // an answer takes the dialog down.
  XtSetArg(args[n], XmNcancelCallback, CallbackList<listCallback>()); n++;
  XtSetArg(args[n], XmNautoUnmanage, False); n++;
  XtSetArg(args[n], XmNhelpLabelString, abort_label); n++;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL); n++;
  XtSetArg(args[n], XmNchildPlacement, XmPLACE_TOP); n++;  // a tall prompt's area
  Widget box = XmCreateSelectionBox(shell, const_cast<char *>("listBox"), args, n);
  XmStringFree(abort_label);
  g_prompt.Dialogs.list_box = box;
  for (unsigned char child : {XmDIALOG_APPLY_BUTTON, XmDIALOG_CANCEL_BUTTON,
                              XmDIALOG_SELECTION_LABEL, XmDIALOG_TEXT})
    XtUnmanageChild(XmSelectionBoxGetChild(box, child));
  // Return answers what the list shows selected, and adds nothing to it.
  AddActions(box);
  static XtTranslations answer_on_return = XtParseTranslationTable(
      "<Key>osfActivate: velo-answer-list()\n"
      "<Key>Return: velo-answer-list()\n"
      "<Key>KP_Enter: velo-answer-list()");
  XtOverrideTranslations(XmSelectionBoxGetChild(box, XmDIALOG_LIST), answer_on_return);
  UseLocaleFonts(box, texts, Drawn::kTextsOnly);
  // Managed once the question has set it up: managing the box shows the
  // dialog, which a window manager may not frame if it is taken down at
  // once to be set up and shown again.
  ChangePropertyOfTransientShell(shell);
}

int imsg_ui_prompt_list(const char *prompt, char **items, int *preselect, int choices,
                        int **selected_out, void *parent_pointer) {
  Widget parent = static_cast<Widget>(parent_pointer);
  std::vector<std::string> texts = DialogTexts({prompt}, {MOTIF_MSG_ABORT});
  for (char **item = items; item != nullptr && *item != nullptr; ++item) texts.emplace_back(*item);
  // The dialog is reused: fonts chosen for an earlier question may lack
  // this one's characters.
  if (g_prompt.Dialogs.list_shell == nullptr) MakeListDialog(parent, texts);
  else UseLocaleFonts(g_prompt.Dialogs.list_box, texts, Drawn::kTextsOnly);
  Widget box = g_prompt.Dialogs.list_box;
  g_prompt.Responded = 0;
  // Set up unmanaged: a box that is laid out may be refused the rows and
  // the width this question needs; and laid out for this question's
  // texts, not the last one's.
  if (XtIsManaged(box)) XtUnmanageChild(box);
  XtVaSetValues(box, XmNresizePolicy, XmRESIZE_ANY, nullptr);

  Widget shell = g_prompt.Dialogs.list_shell;
  Widget list_label = XmSelectionBoxGetChild(box, XmDIALOG_LIST_LABEL);
  std::string shown = FittedPromptText(list_label, prompt);
  XmString label = au_stringToXmString(shown.c_str());
  XmRenderTable label_fonts = nullptr;
  XtVaGetValues(list_label, XmNrenderTable, &label_fonts, nullptr);
  // Measured before the label shows it: the label's width now is that of
  // the dialog as it was laid out last.
  Dimension label_width = DialogWidthFor(
      box, list_label, label_fonts != nullptr ? WidestLine(label_fonts, shown.c_str()) : 0, 0);
  XtVaSetValues(box, XmNlistLabelString, label, nullptr);

  Widget list = XmSelectionBoxGetChild(box, XmDIALOG_LIST);
  int count = 0;
  while (items != nullptr && items[count] != nullptr) ++count;
  XmString *entries = static_cast<XmString *>(std::calloc(static_cast<size_t>(count) + 1, sizeof(XmString)));
  XmRenderTable list_fonts = nullptr;
  XtVaGetValues(list, XmNrenderTable, &list_fonts, nullptr);
  int widest = 0;
  for (int i = 0; i < count; ++i) {
    entries[i] = au_stringToXmString(items[i]);
    if (list_fonts != nullptr) widest = std::max(widest, WidestLine(list_fonts, items[i]));
  }
  XmListDeleteAllItems(list);
  XmListDeselectAllItems(list);
  if (count > 0) XmListAddItems(list, entries, count, 1);
  for (int i = 0; i < count; ++i) XmStringFree(entries[i]);
  std::free(entries);
  // Wide enough for the prompt and for the longest item, as far as the
  // screen allows; the list scrolls beyond that. A box not laid out yet
  // (the first question) is reckoned as it asks to be with these items.
  Dimension width =
      DialogWidthFor(box, list, widest, std::max(label_width, ListWidth(XtDisplay(parent), label)),
                     !XtIsRealized(box));
  // As many rows as the items, as far as half the screen holds: the list
  // tells how tall one row and two rows are.
  XtVaSetValues(list, XmNvisibleItemCount, 1, nullptr);
  int one_row = PreferredHeight(list);
  XtVaSetValues(list, XmNvisibleItemCount, 2, nullptr);
  int row = std::max(PreferredHeight(list) - one_row, 1);
  int rows = (HeightOfScreen(XtScreen(list)) / 2 - (one_row - row)) / row;
  XtVaSetValues(list, XmNvisibleItemCount, std::max(1, std::min(count, rows)), nullptr);
  Widget area = PlacePromptInBox(box, list_label, shown);

  // One choice: the selection follows the keyboard, so that what Return
  // answers shows selected first.
  XtVaSetValues(list, XmNselectionPolicy, choices ? XmMULTIPLE_SELECT : XmBROWSE_SELECT, nullptr);
  // Positions count from 1; 0 would name the last item, so only 1..count.
  for (int *p = preselect; p != nullptr && *p != -1; ++p)
    if (*p >= 1 && *p <= count) XmListSelectPos(list, *p, False);

  XmStringFree(label);
  // As tall as the prompt and the list's rows ask, not as the last
  // prompt was: a longer prompt would squeeze the list; and as wide as a
  // tall prompt's area.
  Dimension height = static_cast<Dimension>(PreferredHeight(box));
  // Everything else it holds (a tall prompt's area) as wide as it asks:
  // the box's own answer, without the list, which asks for its longest
  // item whatever the screen.
  XtUnmanageChild(XtParent(list));
  XtWidgetGeometry without_list = {};
  XtQueryGeometry(box, nullptr, &without_list);
  XtManageChild(XtParent(list));
  width = std::max(width, std::min<Dimension>(without_list.width, WidthOfScreen(XtScreen(box))));
  // Shown once, at the size it was given, where the window manager is to
  // frame it.
  CentreBeforeShown(shell, box, width, height);
  WhenShown(shell, nullptr);
  ShowDialog(box);
  XtPopup(shell, XtGrabNonexclusive);
  // The keys go to the list.
  XmProcessTraversal(list, XmTRAVERSE_CURRENT);
  SettleDialog(shell, area, width, height);
  ModalLoop(parent);
  XtPopdown(g_prompt.Dialogs.list_shell);
  *selected_out = g_prompt.ResponseChoices;
  return g_prompt.Response;
}

void MakeFileDialog(Widget parent, const std::vector<std::string> &texts) {
  XmString abort_label = Label(MOTIF_MSG_ABORT);
  Arg args[9];
  int n = 0;
  XtSetArg(args[n], XmNokCallback, CallbackList<fileCallback>()); n++;
  XtSetArg(args[n], XmNhelpCallback, CallbackList<fileCallback>()); n++;
  // As in the list dialog: Escape aborts, nothing else takes it down.
  XtSetArg(args[n], XmNcancelCallback, CallbackList<fileCallback>()); n++;
  XtSetArg(args[n], XmNautoUnmanage, False); n++;
  XtSetArg(args[n], XmNhelpLabelString, abort_label); n++;
  XtSetArg(args[n], XmNtitle, kFixedTitle); n++;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL); n++;
  XtSetArg(args[n], XmNchildPlacement, XmPLACE_TOP); n++;  // a tall prompt's area
  Widget box = CreateFileBox(parent, "fileBox", args, n);
  XmStringFree(abort_label);
  g_prompt.Dialogs.file_box = g_prompt.Dialogs.file_box_2 = box;
  XtUnmanageChild(XmFileSelectionBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
  AddActions(box);
  for (unsigned char which : {XmDIALOG_TEXT, XmDIALOG_FILTER_TEXT}) {
    Widget field = XmFileSelectionBoxGetChild(box, which);
    XtAddCallback(field, XmNmodifyVerifyCallback, verifyAnswerText,
                  FieldData(AnswerField::kFileBox));
    XtAddCallback(field, XmNdestinationCallback, pasteAsName, nullptr);
  }
  UseLocaleFonts(box, texts);
  CloseAnswersAbort(XtParent(box));
  ChangePropertyOfTransientShell(box);
}

int imsg_ui_prompt_file(const char *prompt, const char *def, const char *directory,
                        const char *pattern, char **text_out, void *parent_pointer) {
  Widget parent = static_cast<Widget>(parent_pointer);
  char cwd[1024];
  if (directory == nullptr || *directory == '\0') {
    directory = cwd;
    if (fileutl_getcwd(cwd, sizeof cwd) == -1) std::strcpy(cwd, ".");
  }
  // The directory and the default as the box shows every name: what a
  // control character or a byte of no character stands for is answered.
  const std::string shown_directory = ShownFileName(directory);
  const std::string shown_default = ShownFileName(def != nullptr ? def : "");
  // The names in the directory get their fonts as it is listed.
  std::vector<std::string> texts = DialogTexts(
      {prompt, shown_default.c_str(), shown_directory.c_str(), pattern}, {MOTIF_MSG_ABORT});
  // The directory's listing and the caller's texts go into the fields as
  // they are, however the box comes to set them (a new font, a new width);
  // only what reaches them once the dialog is up is the user's.
  g_prompt.FileBoxSetting = true;
  if (g_prompt.Dialogs.file_box == nullptr) MakeFileDialog(parent, texts);
  else UseLocaleFonts(g_prompt.Dialogs.file_box, texts);
  Widget box = g_prompt.Dialogs.file_box;
  Widget shell = XtParent(box);
  g_prompt.Responded = 0;
  // Set up as laid out for this question's texts, not the last one's.
  XtVaSetValues(box, XmNresizePolicy, XmRESIZE_ANY, nullptr);

  Widget selection_label = XmFileSelectionBoxGetChild(box, XmDIALOG_SELECTION_LABEL);
  const std::string shown = FittedPromptText(selection_label, prompt);
  XmString label = au_stringToXmString(shown.c_str());
  XmString dir = XmStringCreateLocalized(const_cast<char *>(shown_directory.c_str()));
  XmString mask = XmStringCreateLocalized(const_cast<char *>(pattern != nullptr ? pattern : ""));
  XmString spec = XmStringCreateLocalized(const_cast<char *>(shown_default.c_str()));
  SetFileBoxQuestion(box, label, dir, mask);
  Widget area = PlacePromptInBox(box, selection_label, shown);
  XtVaSetValues(box, XmNdirSpec, spec, nullptr);
  SelectAll(XmFileSelectionBoxGetChild(box, XmDIALOG_TEXT));
  // Shown once, at the size its names, paths and prompt ask for.
  const Dimension width = FileBoxWidth(box);
  const Dimension height = static_cast<Dimension>(PreferredHeight(box));
  CentreBeforeShown(shell, box, width, height);
  WhenShown(shell, box);
  ShowDialog(box);
  g_prompt.FileBoxSetting = false;
  FileBoxShown(box, area);
  SettleDialog(shell, area, width, height);
  XmStringFree(label);
  XmStringFree(dir);
  XmStringFree(mask);
  XmStringFree(spec);
  ModalLoop(parent);
  FileBoxHidden();
  XtUnmanageChild(box);
  *text_out = g_prompt.ResponseText;
  return g_prompt.Response;
}

imsg_prompt_procs_t prompt_procs = {imsg_ui_prompt_text,    imsg_ui_prompt_file,
                                    imsg_ui_prompt_list,    imsg_ui_prompt_proceed,
                                    imsg_ui_prompt_yes_no, nullptr};

}  // namespace
}  // namespace motif_prompt

const imsg_prompt_procs_t *imsg_xm_prompt_procs = &motif_prompt::prompt_procs;

extern "C" void set_password_flag(void) { motif_prompt::g_prompt.prompting_for_password = 1; }
