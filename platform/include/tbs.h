/* tbs: base services (stand-in): internal-error log, ids, product directories. */
#ifndef VELO_TBS_H
#define VELO_TBS_H

#include "veloplatform_export.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* Identifiers: 16 bytes each. A uuid names replicas, families, views and
 * observers; an object id names an object inside a VOB. Both share the
 * layout and the text forms. */
typedef struct tbs_uuid_s {
  uint8_t bytes[16];
} tbs_uuid_s;
typedef struct tbs_oid_s {
  uint8_t bytes[16];
} tbs_oid_s;
extern VELO_PLATFORM_EXPORT const tbs_uuid_s TBS_UUID_NULL; /* all zero */
extern VELO_PLATFORM_EXPORT const tbs_oid_s TBS_OID_NULL;   /* all zero */

/* Text forms, sizes including the terminating zero:
 *   standard: "0123abcd-4567-89ab-cdef-0123456789ab" (8-4-4-4-12 hex digits)
 *   second:   "0123abcd.456789ab.cdef0123.456789ab" (4 groups of 8 hex digits)
 * Parsers take either case, refuse the other form and anything around the
 * text, and write the id only when they accept. */
#define TBS_UUID_STR_MAX 37
#define TBS_UUID_DSTR_MAX 36
/* Codes of the stand-in's own failures. */
#define TBS_E_BAD_ID_TEXT 3010  /* text is not an id in the asked form */
#define TBS_E_NO_RANDOM 3011    /* no randomness for a fresh id */

VELO_PLATFORM_EXPORT int tbs_uuid_eq(const tbs_uuid_s *a, const tbs_uuid_s *b);
VELO_PLATFORM_EXPORT int tbs_oid_eq(const tbs_oid_s *a, const tbs_oid_s *b);
/* Negative, 0 or positive as a orders before, with or after b (bytewise). */
VELO_PLATFORM_EXPORT int tbs_uuid_cmp(const tbs_uuid_s *a, const tbs_uuid_s *b);
VELO_PLATFORM_EXPORT int tbs_oid_cmp(const tbs_oid_s *a, const tbs_oid_s *b);
/* 0 and 16 fresh bytes, or a code with *id untouched. */
VELO_PLATFORM_EXPORT int tbs_uuid_gen(tbs_uuid_s *id);
VELO_PLATFORM_EXPORT int tbs_str_to_uuid(const char *text, tbs_uuid_s *id);
VELO_PLATFORM_EXPORT int tbs_dstr_to_uuid(const char *text, tbs_uuid_s *id);
VELO_PLATFORM_EXPORT int tbs_str_to_oid(const char *text, tbs_oid_s *id);
VELO_PLATFORM_EXPORT int tbs_dstr_to_oid(const char *text, tbs_oid_s *id);
/* Write the text form into buffer (TBS_UUID_STR_MAX or TBS_UUID_DSTR_MAX
 * bytes) and return buffer. */
VELO_PLATFORM_EXPORT char *tbs_uuid_to_str(const tbs_uuid_s *id, char *buffer);
VELO_PLATFORM_EXPORT char *tbs_uuid_to_dstr(const tbs_uuid_s *id, char *buffer);
VELO_PLATFORM_EXPORT char *tbs_oid_to_str(const tbs_oid_s *id, char *buffer);
VELO_PLATFORM_EXPORT char *tbs_oid_to_dstr(const tbs_oid_s *id, char *buffer);
/* A 32-bit hash; equal ids hash alike. */
VELO_PLATFORM_EXPORT uint32_t tbs_uuid_to_hash32(const tbs_uuid_s *id);
VELO_PLATFORM_EXPORT uint32_t tbs_oid_to_hash32(const tbs_oid_s *id);

/* Product directories. Each writes into the caller's buffer, which must hold
 * at least TBS_PRODUCT_DIR_MAX bytes; nothing longer is ever written (a
 * longer tail is cut). The install root is VELO_HOME (values over
 * TBS_VELO_HOME_MAX bytes are refused once with a warning). Unset, empty or
 * refused, it is the prefix the product was installed into, found from where
 * this library lies (<prefix>/lib, or <prefix>/bin for a program that links
 * it in), else TBS_DEFAULT_HOME. Each returns the buffer. */
#define TBS_PRODUCT_DIR_MAX 1024
#define TBS_VELO_HOME_MAX 512
#define TBS_DEFAULT_HOME "/opt/velo"
/* $VELO_HOME/ followed by `tail` (may be null) */
VELO_PLATFORM_EXPORT char *tbs_product_dir(char *buffer, const char *tail);
/* $VELO_HOME/common/ followed by `tail` (may be null) */
VELO_PLATFORM_EXPORT char *tbs_product_common_dir(char *buffer, const char *tail);
/* $VELO_HOME/bin */
VELO_PLATFORM_EXPORT char *tbs_product_tool_dir(char *buffer);
/* $VELO_HOME/lib/uid, with `tail` (may be null) below it */
VELO_PLATFORM_EXPORT char *tbs_product_ui_uid_dir(char *buffer, const char *tail);
/* $VELO_HOME/config, with `tail` (may be null) below it */
VELO_PLATFORM_EXPORT char *tbs_product_ui_config_dir(char *buffer, const char *tail);
/* Status codes from system error numbers: 0 stays 0, any other number e
 * becomes TBS_ERRNO_BASE + e. tbs_strerror gives a static text for any
 * code, never null: the system's text for a mapped error number, the
 * stand-in's own for the codes it knows, "unknown error <code>" otherwise
 * (kept in a buffer that the next such call overwrites). */
#define TBS_ERRNO_BASE 4000
/* The codes every family shares, with the texts tbs_strerror gives them.
 * A family's header names the ones its calls answer under its own prefix. */
#define TBS_E_FAILED 1001            /* operation failed */
#define TBS_E_NOT_FOUND 1002         /* not found */
#define TBS_E_NOT_A_VIEW 1003        /* not a view */
#define TBS_E_TRY_AGAIN 1026         /* resource busy, try again */
#define TBS_E_NOT_SUPPORTED 1052     /* not supported */
#define TBS_E_PERMISSION_DENIED 1063 /* permission denied */
#define TBS_E_DUPLICATE 1067         /* duplicate entry */
VELO_PLATFORM_EXPORT int tbs_errno2status(int error_number);
VELO_PLATFORM_EXPORT const char *tbs_strerror(int code);

/* The view root: with tag null the host's view-root directory, else the
 * directory <view root>/<tag> through which that view is reached. Written
 * into buf (len bytes, terminator included); a root that does not fit
 * answers tbs_errno2status(ENAMETOOLONG) and leaves buf "" (when len > 0),
 * a null buf or an empty tag tbs_errno2status(EINVAL). The root is a setting: by default
 * $VELO_HOME/views (as tbs_product_dir finds the install root); tests set
 * their own. */
/* A buffer that holds any view root the stand-in hands out. */
#define TBS_VIEW_ROOT_MAX 4096
#define TBS_VIEW_ROOT_TAIL "views"
int tbs_view_root(char *buf, size_t len, const char *tag);
/* Removes the characters of version-extended naming from text, in place:
 * every "@@" marker is taken out, and the text is cut at the first "%%"
 * (the simulated VOBs' version extension). Null is left alone. */
void tbs_strip_ver_ext_chars(char *text);
VELO_PLATFORM_EXPORT int tbs_view_root(char *buf, size_t len, const char *tag);
/* Prints "<app>: Internal error (<component>, <source>:<line>): " and the
 * text of (table, position) formatted with the arguments, as an error
 * message; returns. flags is unused. */
VELO_PLATFORM_EXPORT void tbs_log_int_error(const char *component, const void *table, int position,
                                            const char *source, int line, int flags, ...);


/* File status as the base services report it (natural layout). */
typedef struct tbs_fstat_db_s {
  uint32_t mode;
  uint32_t nlink;
  uint32_t uid;
  uint32_t gid;
  int64_t size;
  int64_t atime;
  int64_t mtime;
  int64_t ctime;
  uint64_t ino;
  uint64_t dev;
  uint32_t flags; /* TBS_FSTAT_SNAPSHOT when the path lies in a snapshot view */
} tbs_fstat_db_s;
#define TBS_FSTAT_SNAPSHOT 2u
/* The file status of path into *st: flags 1 examines the path itself (a
 * final link is not followed), flags 0 follows links. 0, or non-zero with
 * *error set to tbs_errno2status(errno) and *st untouched. */
int tbs_get_fstat_db(const char *path, int flags, tbs_fstat_db_s *st, int *error);

/* The file-type names of path, most specific first, as a static
 * null-terminated list the caller does not free: the first rule of the
 * table (sim_test::set_file_types) whose suffix ends the path, else
 * "text_file" or "binary_file" by the file's head, then "file"; a directory
 * gives {"directory"}. kind and flags are unused. 0, or non-zero when the
 * path cannot be examined (*names untouched). */
int tbs_file_type(const char *path, int kind, int flags, const char *const **names);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
