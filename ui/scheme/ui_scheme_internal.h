/* Inner pieces of the scheme loader, for its tests and fuzz target. */
#ifndef VELO_UI_SCHEME_INTERNAL_H
#define VELO_UI_SCHEME_INTERNAL_H

#include <stdio.h>

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The search path for `scheme` (XtFree it), or null for a null name. */
char *InitSchemePath(const char *scheme);

/* The mono, gray or colour candidate for a screen. */
const char *uiSchemeChooseName(int root_depth, int visual_class, const char *colour,
                               const char *gray, const char *mono);

/* Whether a screen of this width counts as low resolution (under 3 000
 * pixels per metre); a width of 0 mm or less never does. */
int uiSchemeLowResolution(int width_pixels, int width_mm);

/* One load without a display: begin, read any number of files, end. The
 * result is the database built (null when nothing was put in it). */
void uiSchemeBeginLoad(void);
void uiSchemeReadFile(FILE *file, const char *prefix);
XrmDatabase uiSchemeEndLoad(void);

/* Test seams: the vendor string used instead of the server's (null: the
 * server's), the dump file instead of the fixed one (null: the fixed one),
 * and a fresh start of the process-wide state. */
void uiSchemeSetVendorForTests(const char *vendor);
void uiSchemeSetDumpPathForTests(const char *path);
void uiSchemeResetForTests(void);

#ifdef __cplusplus
}
#endif

#endif
