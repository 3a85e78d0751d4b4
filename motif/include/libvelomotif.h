/* Version stamp of libvelomotif: its name, version and build date. */
#ifndef VELO_LIBVELOMOTIF_H
#define VELO_LIBVELOMOTIF_H

#include "velomotif_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* libvelomotif_sprintf_verid writes at most IMSG_SPRINTF_MAX (1024) bytes. */
VELO_MOTIF_EXPORT int libvelomotif_print_verid(void);
VELO_MOTIF_EXPORT int libvelomotif_sprintf_verid(char *buffer);
/* The notice text, one line per entry, ended by a null entry. */
VELO_MOTIF_EXPORT const char *const *libvelomotif_copyright_array(void);

#ifdef __cplusplus
}
#endif

#endif
