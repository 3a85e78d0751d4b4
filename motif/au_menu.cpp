// Pop-up menus found by name: widget N posts "NPopup" from below its form.
#include <string.h>

#include <Xm/Form.h>
#include <Xm/RowColumn.h>

#include <string>

#include "au_widget.h"
#include "ui_tree.h"

namespace {

constexpr char kSuffix[] = "Popup";
constexpr size_t kSuffixLength = sizeof kSuffix - 1;

}  // namespace

extern "C" {

// For a widget "file" the search below the form is for "filePopup"; without a form or such a menu
// nothing is posted.
void au_popupMenu(Widget widget, XEvent *event) {
  if (event == nullptr) return;  // nowhere to post it
  Widget form = XtIsSubclass(widget, xmFormWidgetClass)
                    ? widget
                    : uiUtlAncestorClass(widget, xmFormWidgetClass, nullptr);
  if (form == nullptr) return;
  std::string name = std::string(XtName(widget)) + kSuffix;
  Widget menu = uiUtlDescendant(form, name.c_str());
  if (menu == nullptr) return;
  // The event is read as a button event, whose root coordinates place the menu, so it must come
  // before managing, which posts it.
  XmMenuPosition(menu, &event->xbutton);
  XtManageChild(menu);
}

// Undoes the naming: a menu "filePopup" has 9 characters, less 5 leaves "file", looked up below
// the menu's nearest form.
Widget au_traceMenu(Widget item) {
  Widget menu = uiUtlAncestorClass(item, xmRowColumnWidgetClass, nullptr);
  if (menu == nullptr) return nullptr;
  const char *name = XtName(menu);
  size_t length = strlen(name);
  if (length < kSuffixLength) return nullptr;
  Widget form = uiUtlAncestorClass(menu, xmFormWidgetClass, nullptr);
  if (form == nullptr) return nullptr;
  std::string owner(name, length - kSuffixLength);
  return uiUtlDescendant(form, owner.c_str());
}

}  // extern "C"
