/* adm: administration client (stand-in, libvelosim). */
#ifndef VELO_ADM_H
#define VELO_ADM_H

#include "velosim_export.h"

#include <stddef.h>
#include <stdint.h>

#include "brkd.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* A handle on the administration service for one name; null is none. */
typedef struct adm_handle_s *adm_handle_t;

/* Answers of adm_get_handle. */
#define ADM_OK 0
#define ADM_E_NO_NAME 1301 /* null or empty name */

/* A new handle for name in *handle: ADM_OK, or a code (with an error
 * message printed) and *handle left null. */
VELO_SIM_EXPORT int adm_get_handle(const char *name, adm_handle_t *handle);
/* Frees *handle and sets it to null; a null handle is ignored. */
VELO_SIM_EXPORT void adm_free_handle(adm_handle_t *handle);

/* The client hosts of a registry server: *count entries in a new array in
 * *entries (null when there are none), each a host record and its last
 * registry contact. Hand the pair to adm_clnt_list_free after every call,
 * successful or not. */
VELO_SIM_EXPORT int adm_clnt_list_get(const char *server, int flags, int *count, clnt_entry_s **entries);
/* Frees an array from adm_clnt_list_get and nulls the pointer; a null array
 * is accepted. */
VELO_SIM_EXPORT int adm_clnt_list_free(int count, clnt_entry_s **entries);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
