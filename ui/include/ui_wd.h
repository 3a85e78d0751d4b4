/* The working-directory field: a Motif text field that shows the process's
 * directory and changes it on Return, dimming a set of dependent widgets
 * while its text is being edited. One field serves the process. */
#ifndef VELO_UI_WD_H
#define VELO_UI_WD_H

#include "veloui_export.h"

#include <X11/Intrinsic.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Makes `field` the working-directory field; `dependents` is an array ended
 * by null (kept, not copied), or null. Shows the current directory. */
VELO_UI_EXPORT void uiWdInit(Widget field, Widget *dependents);
/* The field's text; the caller frees it with XtFree. */
VELO_UI_EXPORT char *uiWdGet(void);
/* Shows `path` in the field and changes into it when it names a directory. */
VELO_UI_EXPORT void uiWdSet(const char *path);
/* The field's activate callback: enters the field's text. */
VELO_UI_EXPORT void uiWdMod(Widget widget, XtPointer client_data, XtPointer call_data);

#ifdef __cplusplus
}
#endif

#endif
