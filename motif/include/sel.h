/* Owning the PRIMARY selection: the value is made on each request by a fill
 * routine that adds strings with sel_addString; they are joined by spaces. */
#ifndef VELO_SEL_H
#define VELO_SEL_H

#include "velomotif_export.h"

#include <X11/Intrinsic.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Adds the selection's strings with sel_addString. */
typedef void (*sel_fill_proc_t)(Widget widget);

/* Takes PRIMARY for the widget; 1 when granted, else calls lose(widget,
 * null) and returns 0. `unused` is not read. */
VELO_MOTIF_EXPORT int sel_ownSelect(Widget widget, XtPointer unused, XtLoseSelectionProc lose,
                                    sel_fill_proc_t fill);
/* Runs the fill routine into a new text list and returns it (tlist_free). */
VELO_MOTIF_EXPORT char **sel_getSelection(Widget widget, sel_fill_proc_t fill);
/* Adds a copy of text to the list being filled (fill routines do not nest). */
VELO_MOTIF_EXPORT void sel_addString(const char *text);
/* The conversion procedure handed to the toolkit. TARGETS and TIMESTAMP get
 * their proper answers; any other target gets the text, typed as the target,
 * format 8. Always True. */
VELO_MOTIF_EXPORT Boolean sel_convert(Widget widget, Atom *selection, Atom *target, Atom *type,
                                      XtPointer *value, unsigned long *length, int *format);

#ifdef __cplusplus
}
#endif

#endif
