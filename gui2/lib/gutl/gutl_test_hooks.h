// Test hooks of libvelogutl's macro, menu and preference units: resets of the
// process-wide state, and one menu-definition text parsed as the loader parses
// a file. For tests and fuzz targets only; no tool calls them.
#pragma once

#include "gutl.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Frees every registered macro. */
GUTL_API void gutl_test_macro_reset(void);
/* Frees every menu, scope and class record and forgets that the files were
 * read, the remembered TARSEL_DBG_GRP and the scanner's buffers. */
GUTL_API void gutl_test_mnu_reset(void);
/* Parses text as the menu file path (the loader's per-file steps: reset,
 * scan, parse, keep the file's root menu); the text must stay alive during
 * the call. A null text or path parses nothing. */
GUTL_API void gutl_test_mnu_parse_text(const char *text, const char *path);
/* The root menus kept so far, without loading anything. */
GUTL_API gutl_menu_def *gutl_test_mnu_kept(void);
/* The class cells so far, without loading anything. */
GUTL_API gutl_class_cell *gutl_test_mnu_classes(void);
/* Frees a list of preference classes with their items. */
GUTL_API void gutl_test_pref_free(pref_class *list);
/* Frees the preference table and forgets that the file was read, that
 * anything was set, and the remembered DEBUG_PREFERENCE. */
GUTL_API void gutl_test_pref_reset(void);

#ifdef __cplusplus
}
#endif
