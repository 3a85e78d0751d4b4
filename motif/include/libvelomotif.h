/* Version stamp of libvelomotif: its name, version and build date. */
#ifndef VELO_LIBVELOMOTIF_H
#define VELO_LIBVELOMOTIF_H

#ifdef __cplusplus
extern "C" {
#endif

/* libvelomotif_sprintf_verid writes at most IMSG_SPRINTF_MAX (1024) bytes. */
int libvelomotif_print_verid(void);
int libvelomotif_sprintf_verid(char *buffer);
/* The notice text, one line per entry, ended by a null entry. */
const char *const *libvelomotif_copyright_array(void);

#ifdef __cplusplus
}
#endif

#endif
