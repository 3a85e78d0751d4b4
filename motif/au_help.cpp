// Context help: the user picks a widget with a question-mark pointer and the
// help viewer is asked about the widget's full name.
#include <stdlib.h>

#include <Xm/Xm.h>

#include "au_widget.h"
#include "coop.h"
#include "ui_tree.h"
#include "motif_reset_internal.h"

namespace {

constexpr unsigned int kQuestionArrow = 92;  // XC_question_arrow
Cursor g_help_cursor = 0;
Display *g_cursor_display = nullptr;  // a cursor is only good on its own display

}  // namespace

void auHelpResetForTests() {
  g_help_cursor = 0;
  g_cursor_display = nullptr;
}

extern "C" void uiUtlHelpOnContext(Widget widget, int value) {
  Display *display = XtDisplayOfObject(widget);
  if (g_help_cursor == 0 || g_cursor_display != display) {
    g_help_cursor = XCreateFontCursor(display, kQuestionArrow);
    g_cursor_display = display;
  }
  Widget top = uiUtlAncestor(widget, UI_ANCESTOR_TOP);
  if (top == nullptr) top = widget;
  Widget picked = XmTrackingLocate(top, g_help_cursor, True);
  if (picked == nullptr) {
    XBell(display, 0);
    return;
  }
  char *name = uiUtlFullWidgetName(picked);
  if (name != nullptr) CoopHelpMessage(name, value, widget);
  free(name);
}
