/* rgy: the registry client (stand-in, libvelosim).
 *
 * The registry holds typed entries; each has a kind and fields addressed by
 * key numbers, a field holding a text or a 16-byte uuid. Every call returns
 * an int, 0 for success; failures print a message through imsg_print.
 *
 * Listing and lookups share one cursor protocol:
 *  - a call with a null cursor starts a listing, a non-null one continues it;
 *  - a call that returns entries leaves the cursor non-null, even when
 *    nothing remains;
 *  - a call that finds nothing more returns count 0, frees the cursor and
 *    nulls it; a lookup matching nothing leaves it null at its first call;
 *  - rgy_close_cursor frees an open cursor and nulls it.
 * Entries come back as copies the caller owns and frees with
 * rgy_delete_entry. A stale, freed or foreign entry or cursor is refused
 * with RGY_E_BAD_HANDLE; nothing is freed twice. */
#ifndef VELO_RGY_H
#define VELO_RGY_H

#include "velosim_export.h"

#include <stddef.h>
#include <stdint.h>

#include "tbs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

typedef struct rgy_entry_h_t_struct rgy_entry_h_t_struct;
typedef struct rgy_cursor_h_t_struct rgy_cursor_h_t_struct;
typedef int32_t rgy_key_t;

/* Entry kinds. */
#define RGY_KIND_VIEW_OBJECT 0L /* storage of one view */
#define RGY_KIND_VIEW_TAG 1L    /* view tag, per region */
#define RGY_KIND_VOB_OBJECT 2L  /* storage of one VOB replica */
#define RGY_KIND_VOB_TAG 3L     /* VOB tag, per region */
#define RGY_KIND_REGION 4L      /* region */
#define RGY_KIND_NONE 7L        /* an entry body with no kind of its own; never sent */

/* Field keys. */
#define RGY_KEY_GLOBAL_PATH 2   /* text; "<no-gpath>" stands for none */
#define RGY_KEY_HOST 3          /* text */
#define RGY_KEY_HOST_PATH 5     /* text */
#define RGY_KEY_MOUNT_ACCESS 6  /* text */
#define RGY_KEY_MOUNT_OPTIONS 7 /* text */
#define RGY_KEY_REGION 9        /* text; the region of a kind-1 or kind-3 entry */
#define RGY_KEY_NAME 10         /* text */
#define RGY_KEY_COMMENT 11      /* text */
#define RGY_KEY_VIEW_UUID 14    /* uuid */
#define RGY_KEY_FAMILY_UUID 15  /* uuid */
#define RGY_KEY_REPLICA_UUID 16 /* uuid; searched by string as its tbs_uuid_to_str text */
#define RGY_KEY_ATTRIBUTES 18   /* text: words joined with "," */
#define RGY_KEY_NONE 41         /* no key; never sent */

/* The stand-in's own codes. */
#define RGY_NOT_FOUND 1002      /* a field, or (when configured) a max-1 lookup, found nothing */
#define RGY_E_FIELD 1001        /* a field could not be set */
#define RGY_E_BAD_HANDLE 3060   /* a null, freed or foreign entry or cursor */
#define RGY_E_BAD_ARGUMENT 3061 /* a missing out argument or a negative max */
#define RGY_E_NO_REGION 3062    /* no default region is configured */

/* Lookups: fill at most max entries (the capacity of entries) and set
 * *count. region null searches every region; any other text is that region
 * exactly (kinds 0, 2 and 4 have none). Texts compare exactly. flags is 0. */
VELO_SIM_EXPORT int rgy_findbystring_entry(long kind, int flags, const char *region, rgy_key_t key,
                           const char *text, rgy_cursor_h_t_struct **cursor, int max,
                           rgy_entry_h_t_struct **entries, int *count);
VELO_SIM_EXPORT int rgy_findbyuuid_entry(long kind, int flags, const char *region, rgy_key_t key,
                         const tbs_uuid_s *uuid, rgy_cursor_h_t_struct **cursor, int max,
                         rgy_entry_h_t_struct **entries, int *count);
/* Every entry of a kind (in a region), in registry order. */
VELO_SIM_EXPORT int rgy_get_entry(long kind, int flags, const char *region, rgy_cursor_h_t_struct **cursor, int max,
                  rgy_entry_h_t_struct **entries, int *count);

/* *text points into the entry, valid until the entry is deleted or the field
 * set again; RGY_NOT_FOUND when absent (a uuid field reads as its text). */
VELO_SIM_EXPORT int rgy_getstring_from_entry_const(const rgy_entry_h_t_struct *entry, rgy_key_t key,
                                   const char **text);
/* Copies 16 bytes; RGY_NOT_FOUND when absent or not a uuid. */
VELO_SIM_EXPORT int rgy_getuuid_from_entry_fast(const rgy_entry_h_t_struct *entry, rgy_key_t key, tbs_uuid_s *uuid);

/* A new empty entry owned by the caller. */
VELO_SIM_EXPORT int rgy_create_entry(long kind, int flags, rgy_entry_h_t_struct **entry);
/* Insert or replace a field; RGY_E_FIELD when it cannot be set. */
VELO_SIM_EXPORT int rgy_setstring_in_entry(rgy_entry_h_t_struct *entry, rgy_key_t key, const char *text);
VELO_SIM_EXPORT int rgy_setuuid_in_entry(rgy_entry_h_t_struct *entry, rgy_key_t key, const tbs_uuid_s *uuid);
/* Copies the entry into the registry; the caller keeps it. The registry
 * checks no key: uniqueness is the caller's business. RGY_E_TRY_AGAIN when
 * the entry cannot be added yet. */
#define RGY_E_TRY_AGAIN 1026
VELO_SIM_EXPORT int rgy_add_entry(long kind, const rgy_entry_h_t_struct *entry);

/* Frees and nulls. */
VELO_SIM_EXPORT int rgy_delete_entry(rgy_entry_h_t_struct **entry);
VELO_SIM_EXPORT int rgy_close_cursor(rgy_cursor_h_t_struct **cursor);

/* This host's default region; the text belongs to the client. */
VELO_SIM_EXPORT int rgy_get_default_region(const char **name);

/* Removes every entry of the kind (in the region, or in any region when it
 * is null) whose key field holds the text (a uuid field by its text form);
 * RGY_NOT_FOUND, with a message, when none does. flags is 0. */
VELO_SIM_EXPORT int rgy_remove_by_string(long kind, int flags, const char *region, rgy_key_t key,
                         const char *text);

/* The registry server's host name (which is 2); the text belongs to the
 * client. RGY_E_NO_SERVER when none is configured. */
#define RGY_E_NO_SERVER 3067 /* no registry server is configured */
VELO_SIM_EXPORT int rgy_get_server_host(int which, int flags, const char **name);

/* The registry password check (which is 3): 0 accepted, RGY_E_REFUSED
 * refused. Nothing printed ever shows the password. */
#define RGY_E_REFUSED 1063
VELO_SIM_EXPORT int rgy_chk_access(int which, int flags, const char *password);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
