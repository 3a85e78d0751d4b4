// The prompt dialogs' input method, opened once a dialog that takes
// typing shows.
#include "prompt_input_method.h"

#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/XmIm.h>

#include <vector>

namespace motif_prompt {
namespace {

bool IsTextField(Widget widget) { return XmIsText(widget) || XmIsTextField(widget); }

// The editable text fields at or below `widget`.
void TextFields(Widget widget, std::vector<Widget> &found) {
  if (IsTextField(widget)) {
    Boolean editable = False;
    XtVaGetValues(widget, XmNeditable, &editable, nullptr);
    if (editable) found.push_back(widget);
  }
  if (!XtIsComposite(widget)) return;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(widget, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) TextFields(children[i], found);
}

// The dialog's window has mapped: what the user sees is there, and the
// input method may take its time. Never inlined: where a dialog's start
// ends, for a profiler to count to.
[[gnu::noinline]] void DialogShown(Widget typing) {
  if (typing != nullptr) OpenInputMethod(typing);
}

void WatchMap(Widget shell, XtPointer typing, XEvent *event, Boolean *) {
  if (event->type != MapNotify) return;
  XtRemoveEventHandler(shell, StructureNotifyMask, False, WatchMap, typing);
  DialogShown(static_cast<Widget>(typing));
}

}  // namespace

void WhenShown(Widget shell, Widget typing) {
  XtRemoveEventHandler(shell, StructureNotifyMask, False, WatchMap, typing);
  XtAddEventHandler(shell, StructureNotifyMask, False, WatchMap, typing);
}

void OpenInputMethod(Widget root) {
  if (XmImGetXIM(root) != nullptr) return;
  // The toolkit tried once, when the first shell was realised, and keeps
  // the failure: forgotten, the next field to register opens it anew, by
  // the input method its shell names, else by the locale's modifiers (the
  // user's XMODIFIERS), which that try changed.
  XmImCloseXIM(root);
  XSetLocaleModifiers("");
  std::vector<Widget> fields;
  TextFields(root, fields);
  // A field registers with the input method, with its fonts and colours,
  // as it becomes editable.
  for (Widget field : fields) {
    if (XmIsText(field)) {
      XmTextSetEditable(field, False);
      XmTextSetEditable(field, True);
    } else {
      XmTextFieldSetEditable(field, False);
      XmTextFieldSetEditable(field, True);
    }
  }
  // A server input method takes keys only for the context that has the
  // focus, and the field had it before it had a context.
  Widget focus = XmGetFocusWidget(root);
  if (focus != nullptr && IsTextField(focus)) XmImSetFocusValues(focus, nullptr, 0);
}

}  // namespace motif_prompt
