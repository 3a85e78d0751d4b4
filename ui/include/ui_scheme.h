/* Colour and font schemes of the X tools: a named directory of resource
 * files, found along a search path, run through a small preprocessor and
 * merged under the application's own resources. Toolkit thread only. */
#ifndef VELO_UI_SCHEME_H
#define VELO_UI_SCHEME_H

#include "veloui_export.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Loads the scheme for the application of `display` (an Xt display) into its
 * resource database; call once, right after the toolkit has started. */
VELO_UI_EXPORT void uiUtlLoadScheme(Display *display);

/* Chooses the colour, gray or mono scheme for the default screen (the
 * user's resources when `scheme_name` is null) and merges it under the
 * display's resources. Returns 1 when a scheme was merged, else 0. */
VELO_UI_EXPORT int VOVLoadNamedScheme(Display *display, const char *app_name, const char *app_class,
                                      const char *scheme_name);

/* Builds the resource database of one scheme; `prefix` (may be null) is put
 * in front of resource names that begin with "*". Null when nothing loads;
 * otherwise the caller owns the database. */
VELO_UI_EXPORT XrmDatabase VOVGetSchemeDatabase(Display *display, const char *app_name,
                                                const char *prefix, const char *scheme_name);

#ifdef __cplusplus
}
#endif

#endif
