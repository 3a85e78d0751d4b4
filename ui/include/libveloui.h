/* Version stamp of libveloui: its name, version and build date. */
#ifndef VELO_LIBVELOUI_H
#define VELO_LIBVELOUI_H

#include "veloui_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* libveloui_sprintf_verid writes at most IMSG_SPRINTF_MAX (1024) bytes. */
VELO_UI_EXPORT int libveloui_print_verid(void);
VELO_UI_EXPORT int libveloui_sprintf_verid(char *buffer);
/* The notice text, one line per entry, ended by a null entry. */
VELO_UI_EXPORT const char *const *libveloui_copyright_array(void);

#ifdef __cplusplus
}
#endif

#endif
