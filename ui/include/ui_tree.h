/* Widget-tree searches of the X tools: ancestors by mode, name or class,
 * descendants by name or window, a widget by dotted path, and the full
 * instance and class names from the top of a widget's tree. */
#ifndef VELO_UI_TREE_H
#define VELO_UI_TREE_H

#include "veloui_export.h"

#include <stdint.h>
#include <X11/Intrinsic.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Modes of uiUtlAncestor; any other value is the address of a name. */
#define UI_ANCESTOR_TOP ((const char *)(uintptr_t)0)    /* topmost widget (itself at the top) */
#define UI_ANCESTOR_SHELL ((const char *)(uintptr_t)1)  /* nearest shell above */
#define UI_ANCESTOR_PARENT ((const char *)(uintptr_t)2) /* the parent */

/* An ancestor by mode or by name (nearest above the widget); null when none. */
VELO_UI_EXPORT Widget uiUtlAncestor(Widget widget, const char *mode);
/* The nearest ancestor of the class (or a subclass) and, when name is not
 * null, of that name; null when none. */
VELO_UI_EXPORT Widget uiUtlAncestorClass(Widget widget, WidgetClass widget_class, const char *name);
/* The widget a dotted path names; the path's first name stands for `widget`.
 * Children come before pop-up children; of children with equal names the
 * first that leads to the path's end wins. Null when none. */
VELO_UI_EXPORT Widget uiUtlWidget(Widget widget, const char *path);
/* A descendant named `name`: each level is compared before the search goes
 * deeper; gadgets are compared but not searched. Null for a gadget. */
VELO_UI_EXPORT Widget uiUtlDescendant(Widget widget, const char *name);
/* The widget itself or a descendant whose window is `window`; null when
 * none, or for a gadget. */
VELO_UI_EXPORT Widget uiUtlWindow(Widget widget, Window window);
/* The instance (class) names from the top of the tree down to the widget,
 * joined by "."; new text of the process heap (free). */
VELO_UI_EXPORT char *uiUtlFullWidgetName(Widget widget);
VELO_UI_EXPORT char *uiUtlFullClassName(Widget widget);

#ifdef __cplusplus
}
#endif

#endif
