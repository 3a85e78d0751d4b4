// Snap-in menus: the caller's entry tree as cascade and push buttons, and
// the snap-in's abort pop-up.
#include "snapin.h"
#include "abort_box.h"
#include "motif_reset_internal.h"

#include <string.h>

#include <X11/Shell.h>
#include <Xm/CascadeB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include <string>

namespace {

constexpr size_t kPulldownNameMax = 30;  // characters of the entry name kept

SnapinCallback genericCallback = nullptr;
Widget g_abort_popup = nullptr;

void siMotifCallback(Widget widget, XtPointer client, XtPointer call) {
  XmAnyCallbackStruct *any = static_cast<XmAnyCallbackStruct *>(call);
  if (genericCallback != nullptr)
    genericCallback(widget, client, any != nullptr ? any->event : nullptr);
}

bool is_active(const SnapinItemData *data) {
  return data != nullptr && (data->action1 != 0 || data->action2 != 0);
}

// One level, sibling by sibling; depth is handed on for callers that
// count levels.
void siMotifCreateTree(Widget parent, SnapinTreeNode *node, XtCallbackProc activate, int depth) {
  for (; node != nullptr; node = node->next) {
    // An entry without a name makes no widget (nor do its children).
    if (node->name == nullptr) continue;
    SnapinItemData *data = node->data;
    XtCallbackRec callbacks[] = {{activate, data}, {nullptr, nullptr}};
    XmString label = nullptr;
    Arg args[3];
    Cardinal n = 0;
    if (data != nullptr && data->label != nullptr) {
      label = XmStringCreate(const_cast<char *>(data->label), XmSTRING_DEFAULT_CHARSET);
      XtSetArg(args[n], XmNlabelString, label);
      ++n;
    }
    if (is_active(data)) {
      XtSetArg(args[n], XmNactivateCallback, callbacks);
      ++n;
    }
    if (node->child != nullptr) {
      std::string menu_name = std::string(node->name).substr(0, kPulldownNameMax) + "PD";
      node->pulldown =
          XmCreatePulldownMenu(parent, const_cast<char *>(menu_name.c_str()), nullptr, 0);
      XtSetArg(args[n], XmNsubMenuId, node->pulldown);
      ++n;
      node->button = XmCreateCascadeButton(parent, const_cast<char *>(node->name), args, n);
      siMotifCreateTree(node->pulldown, node->child, activate, depth + 1);
    } else {
      node->button = XmCreatePushButton(parent, const_cast<char *>(node->name), args, n);
    }
    if (label != nullptr) XmStringFree(label);
    XtManageChild(node->button);
  }
}

// The pop-up dies with its parent; the next call makes a new one.
void AbortPopupDestroyed(Widget, XtPointer, XtPointer) { g_abort_popup = nullptr; }

}  // namespace

void snapinResetForTests() {
  genericCallback = nullptr;
  g_abort_popup = nullptr;
}

extern "C" {

void snapinMotifCreate(SnapinRecord *snapin, SnapinCallback callback) {
  if (snapin == nullptr) return;
  genericCallback = callback;
  for (SnapinMenuRoot *root = snapin->first; root != nullptr; root = root->next)
    siMotifCreateTree(root->parent, root->first, siMotifCallback, 1);
}

Widget snapinGetAbortPopup(Widget parent, XtCallbackProc cancel, XtCallbackProc popup) {
  if (g_abort_popup != nullptr) return g_abort_popup;
  g_abort_popup = XtCreateWidget("abortDialog", transientShellWidgetClass, parent, nullptr, 0);
  XtAddCallback(g_abort_popup, XmNdestroyCallback, AbortPopupDestroyed, nullptr);
  if (popup != nullptr) XtAddCallback(g_abort_popup, XtNpopupCallback, popup, nullptr);
  XmString message =
      XmStringCreateLtoR(const_cast<char *>("Running..."), XmSTRING_DEFAULT_CHARSET);
  au_makeAbortBox(g_abort_popup, cancel, message);
  XmStringFree(message);
  return g_abort_popup;
}

}  // extern "C"
