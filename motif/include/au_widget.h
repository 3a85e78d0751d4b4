/* Small Motif helpers of the X tools: resource look-ups under a widget's
 * full name, pop-up menus named after their widget ("<name>Popup" below the
 * widget's form), sizing a shell to its content, labels, and context help
 * with a question-mark pointer. */
#ifndef VELO_AU_WIDGET_H
#define VELO_AU_WIDGET_H

#include "velomotif_export.h"

#include <X11/Intrinsic.h>
#include <X11/Xresource.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Looks the resource up in the widget's display database under the full
 * instance and class names; non-zero (and *value set) when it holds one. */
VELO_MOTIF_EXPORT int au_get_resource(Widget widget, const char *name, const char *resource_class,
                                      XrmValue *value);
/* 1 when the database holds no value for the resource, 0 when it does. */
VELO_MOTIF_EXPORT int au_resource_missing(Widget widget, const char *name,
                                          const char *resource_class);

/* Posts the menu named after the widget plus "Popup" found below the
 * widget's form (the widget itself when it is a form) at the event. */
VELO_MOTIF_EXPORT void au_popupMenu(Widget widget, XEvent *event);
/* The widget a pop-up menu was posted for, from a widget inside the menu;
 * null when the item is in no row-column or the menu is not so named. */
VELO_MOTIF_EXPORT Widget au_traceMenu(Widget item);

/* Realises the shell at 1 x 1, then sizes it to hold the composite's
 * managed children (nested forms included). */
VELO_MOTIF_EXPORT void au_realizeSizeShell(Widget shell, Widget composite);
/* The size the composite's managed, mapped children need. */
VELO_MOTIF_EXPORT void au_getDefSize(Widget composite, int *width, int *height);

/* Sets the label string of the widget from the text. */
VELO_MOTIF_EXPORT void au_setLabel(Widget widget, const char *text);
/* The widget's label as new text of the process heap (free). */
VELO_MOTIF_EXPORT char *au_getLabel(Widget widget);

/* Lets the user pick a widget of the tool with a question-mark pointer and
 * asks the help viewer for help on the picked widget's full name (value is
 * passed on with the request); rings the bell when nothing is picked. */
VELO_MOTIF_EXPORT void uiUtlHelpOnContext(Widget widget, int value);

#ifdef __cplusplus
}
#endif

#endif
