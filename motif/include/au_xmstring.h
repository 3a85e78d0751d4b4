/* Conversion between plain text (lines split by newline) and Motif compound
 * strings (lines split by separators). */
#ifndef VELO_AU_XMSTRING_H
#define VELO_AU_XMSTRING_H

#include "velomotif_export.h"

#include <Xm/Xm.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A new compound string with a separator at each newline of `text`; the
 * caller frees it with XmStringFree. */
VELO_MOTIF_EXPORT XmString au_stringToXmString(const char *text);

/* The text of `string`, a newline for each separator, in a new block of the
 * process heap (free). */
VELO_MOTIF_EXPORT char *au_XmStringToString(XmString string);

#ifdef __cplusplus
}
#endif

#endif
