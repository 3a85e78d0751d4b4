/* The popup shown while a Coop start waits for its new member: a message box
 * with only its Cancel button. */
#ifndef VELO_COOP_ABORT_POPUP_H
#define VELO_COOP_ABORT_POPUP_H

#include "velomotif_export.h"

#include <X11/Intrinsic.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Makes the popup shell ("abortDialog") under parent on first use and returns
 * it; while it lives, later calls return it and ignore their arguments. */
VELO_MOTIF_EXPORT Widget CoopGetAbortPopup(Widget parent, XtCallbackProc cancel);

#ifdef __cplusplus
}
#endif

#endif
