/* The text pad: a Motif text widget as the message layer's output window.
 * Messages are appended without their inline style codes and the widget
 * scrolls to its end. */
#ifndef VELO_PAD_H
#define VELO_PAD_H

#include "velomotif_export.h"

#include <X11/Intrinsic.h>

#include "imsg.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct pad_t {
  Widget text;          /* the text widget */
  imsg_window_t window; /* output procedure and context (the pad itself) */
} pad_t;

/* A new pad on the text widget (process heap; it lives for the process,
 * nothing here frees it). */
VELO_MOTIF_EXPORT pad_t *pad_init(Widget text);
/* Makes the pad the message layer's output window. */
VELO_MOTIF_EXPORT void pad_usePad(pad_t *pad);
/* Empties the widget. */
VELO_MOTIF_EXPORT void pad_clear(pad_t *pad);

#ifdef __cplusplus
}
#endif

#endif
