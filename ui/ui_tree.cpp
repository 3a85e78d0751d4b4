// Widget-tree searches and full names, shared by the widget helpers and the
// Coop layer.
#include "ui_tree.h"

#include <stdlib.h>
#include <string.h>

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>

namespace {

// Names of a dotted path longer than this match nothing.
constexpr size_t kNameMax = 256;

// The list handed out is the composite's own array, not a copy, so it holds good only until a
// child is added or removed. A widget that is not composite gives a null list with count 0, and
// the callers' loops then do nothing.
void children_of(Widget widget, WidgetList *list, Cardinal *count) {
  *list = nullptr;
  *count = 0;
  if (XtIsComposite(widget)) {
    CompositeWidget composite = reinterpret_cast<CompositeWidget>(widget);
    *list = composite->composite.children;
    *count = composite->composite.num_children;
  }
}

// Popup children are kept in the core part, apart from the composite's children, so a plain widget
// can have them too. A gadget has no such part, hence the class test before the fields are read.
void popups_of(Widget widget, WidgetList *list, Cardinal *count) {
  *list = nullptr;
  *count = 0;
  if (XtIsWidget(widget)) {
    *list = widget->core.popup_list;
    *count = widget->core.num_popups;
  }
}

bool name_is(Widget widget, const char *name) {
  const char *own = XtName(widget);
  return own != nullptr && strcmp(own, name) == 0;
}

// Either test is enough; a null name or window 0 switches its test off. Unrealized widgets report
// window 0, so without the check for 0 a search by name would match them all.
bool matches(Widget child, const char *name, Window window) {
  if (name != nullptr && name_is(child, name)) return true;
  return window != 0 && XtWindowOfObject(child) == window;
}

// Tests the direct children and popups before entering a subtree, then goes depth first. The
// nearest match in the whole tree need not win: with children a and b, and x at both a.c.x and
// b.x, the subtree of a is finished first and a.c.x is returned.
Widget descendant(Widget widget, const char *name, Window window) {
  WidgetList kids, pops;
  Cardinal nkids, npops;
  children_of(widget, &kids, &nkids);
  popups_of(widget, &pops, &npops);
  for (Cardinal i = 0; i < nkids; ++i)
    if (matches(kids[i], name, window)) return kids[i];
  for (Cardinal i = 0; i < npops; ++i)
    if (matches(pops[i], name, window)) return pops[i];
  for (Cardinal i = 0; i < nkids; ++i)
    if (XtIsWidget(kids[i]))
      if (Widget found = descendant(kids[i], name, window)) return found;
  for (Cardinal i = 0; i < npops; ++i)
    if (XtIsWidget(pops[i]))
      if (Widget found = descendant(pops[i], name, window)) return found;
  return nullptr;
}

const char *class_name_of(Widget widget) { return XtClass(widget)->core_class.class_name; }

// Sums each level's name and a separator on the way up, allocates at the
// top, and appends the names on the way back down.
char *full_name(Widget widget, const char *(*name_of)(Widget), size_t length) {
  const char *name = name_of(widget);
  if (name == nullptr) name = "";
  size_t own = strlen(name);
  Widget parent = XtParent(widget);
  char *text;
  if (parent == nullptr) {
    // The length counts the names below plus one separator for each. For a.b.c it is 0 at c, 2 at
    // b and 4 at a, where 4 + 1 + 1 gives the 6 bytes of the text and its terminating null.
    text = static_cast<char *>(malloc(length + own + 1));
    if (text == nullptr) return nullptr;
    text[0] = '\0';
  } else {
    text = full_name(parent, name_of, length + own + 1);
    if (text == nullptr) return nullptr;
    strcat(text, ".");
  }
  strcat(text, name);
  return text;
}

const char *instance_name_of(Widget widget) { return XtName(widget); }

}  // namespace

extern "C" {

// The mode is either a small number cast to a pointer (0 root, 1 nearest shell above, 2 parent) or
// the name of the ancestor wanted. Its value is therefore switched on before it is ever used as a
// string.
Widget uiUtlAncestor(Widget widget, const char *mode) {
  if (widget == nullptr) return nullptr;
  switch (reinterpret_cast<uintptr_t>(mode)) {
    // This is the one mode that can return the widget itself, when it has no parent.
    case 0:
      while (XtParent(widget) != nullptr) widget = XtParent(widget);
      return widget;
    case 1:
      for (Widget w = XtParent(widget); w != nullptr; w = XtParent(w))
        if (XtIsSubclass(w, shellWidgetClass)) return w;
      return nullptr;
    case 2:
      return XtParent(widget);
    default:
      for (Widget w = XtParent(widget); w != nullptr; w = XtParent(w))
        if (name_is(w, mode)) return w;
      return nullptr;
  }
}

Widget uiUtlAncestorClass(Widget widget, WidgetClass widget_class, const char *name) {
  if (widget == nullptr) return nullptr;
  for (Widget w = XtParent(widget); w != nullptr; w = XtParent(w))
    if (XtIsSubclass(w, widget_class) && (name == nullptr || name_is(w, name))) return w;
  return nullptr;
}

// The first name of the path stands for the widget itself and is not compared. For "top.form.ok"
// the children named form are searched with "form.ok", and there a child ok gets "ok", which has
// no dot and ends the search.
Widget uiUtlWidget(Widget widget, const char *path) {
  if (widget == nullptr || path == nullptr) return nullptr;
  const char *dot = strchr(path, '.');
  if (dot == nullptr) return widget;
  const char *rest = dot + 1;
  size_t length = strcspn(rest, ".");
  if (length >= kNameMax) return nullptr;
  char next[kNameMax];
  memcpy(next, rest, length);
  next[length] = '\0';
  WidgetList kids, pops;
  Cardinal nkids, npops;
  children_of(widget, &kids, &nkids);
  popups_of(widget, &pops, &npops);
  // Siblings may share a name, so a child whose subtree lacks the rest of the path does not end
  // the search.
  for (Cardinal i = 0; i < nkids; ++i)
    if (name_is(kids[i], next))
      if (Widget found = uiUtlWidget(kids[i], rest)) return found;
  for (Cardinal i = 0; i < npops; ++i)
    if (name_is(pops[i], next))
      if (Widget found = uiUtlWidget(pops[i], rest)) return found;
  return nullptr;
}

Widget uiUtlDescendant(Widget widget, const char *name) {
  if (widget == nullptr || !XtIsWidget(widget)) return nullptr;
  return descendant(widget, name, 0);
}

// The widget's own window is tested here because the search below starts at its children.
Widget uiUtlWindow(Widget widget, Window window) {
  if (widget == nullptr || !XtIsWidget(widget)) return nullptr;
  if (XtWindow(widget) == window) return widget;
  return descendant(widget, nullptr, window);
}

// The caller owns the text and releases it with free; null means that memory ran out. The widget
// must not be null.
char *uiUtlFullWidgetName(Widget widget) { return full_name(widget, instance_name_of, 0); }

char *uiUtlFullClassName(Widget widget) { return full_name(widget, class_name_of, 0); }

}  // extern "C"
