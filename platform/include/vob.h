/* vob: VOB services and utilities (stand-in, libvelosim). */
#ifndef VELO_VOB_H
#define VELO_VOB_H

#include "velosim_export.h"

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#include "tbs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Durations are whole seconds. days_to_duration gives 0 for negative (or
 * NaN) days and saturates at 0xFFFFFFFE, so that a finite number of days
 * never yields 0xFFFFFFFF, which callers keep for "unbounded". */
VELO_SIM_EXPORT float vob_utl_duration_to_days(unsigned duration);
VELO_SIM_EXPORT unsigned vob_utl_days_to_duration(float days);

/* Mounted test: non-zero when the mount pathname is mounted on this host. */
VELO_SIM_EXPORT int vob_utl_is_mounted_vob_pname(const char *pname);
/* The view that holds path (relative to the working directory when not
 * absolute): a path under <view root>/<tag> or under a snapshot root gives
 * that view's tag in tag (tag_len bytes). Every further out argument may be
 * null: the view's uuid, the directory it is reached through (root,
 * root_len bytes), the rest of the path below it (rest, rest_len bytes),
 * whether it is a snapshot view. flags is 0. 1003 when the path is in no
 * view; unless quiet, a failure other than that prints a message. */
VELO_SIM_EXPORT int vob_utl_get_view_from_path(const char *path, int quiet, size_t tag_len, char *tag,
                               tbs_uuid_s *uuid, char *root, size_t root_len, char *rest,
                               size_t rest_len, int *is_snapshot, int flags);
/* ---- Object selectors and meta-types ----
 *
 * Selector text:  [KIND ":"] SPECIFIER ["@" CONTEXT]
 *
 * KIND is a kind name of the table below, written in lower case and ended by
 * the first ":" of the text; a leading run of letters and "_" followed by ":"
 * is always read as a kind name, so a relative path of that shape is written
 * "./a:b". Without a prefix the caller's start kind applies. For a pathname
 * (kind 1) the whole rest is the specifier: a path may hold "@" and brings no
 * context. For every other kind the first "@" ends the specifier and starts
 * the context (a VOB selector or a path in a VOB). The prefix "none:" and the
 * start kind 0 leave the kind open (0).
 *
 * Refused (a VOB_E_OBJSEL_* code and one printed error): an empty text, an
 * unknown kind name, an empty specifier, an "@" with nothing after it, a
 * database id that is not decimal digits, and a piece that does not fit its
 * buffer (terminator included).
 *
 * Kinds 0 to 4 are fixed; the others name the objects of one meta-type:
 *   0 none, 1 pname, 2 oid, 3 dbid, 4 vob, 5 eltype (13), 6 brtype (14),
 *   7 attype (15), 8 hltype (16), 9 trtype (17), 10 rplctype (18),
 *   11 lbtype (20), 12 hlink (10), 13 pool (24).
 */
typedef int32_t vob_objsel_kind_t;
enum {
  VOB_OBJSEL_KIND_NONE = 0,
  VOB_OBJSEL_KIND_PNAME = 1,
  VOB_OBJSEL_KIND_OID = 2,
  VOB_OBJSEL_KIND_DBID = 3,
  VOB_OBJSEL_KIND_VOB = 4,
  VOB_OBJSEL_KIND_ELTYPE = 5,
  VOB_OBJSEL_KIND_BRTYPE = 6,
  VOB_OBJSEL_KIND_ATTYPE = 7,
  VOB_OBJSEL_KIND_HLTYPE = 8,
  VOB_OBJSEL_KIND_TRTYPE = 9,
  VOB_OBJSEL_KIND_RPLCTYPE = 10,
  VOB_OBJSEL_KIND_LBTYPE = 11,
  VOB_OBJSEL_KIND_HLINK = 12,
  VOB_OBJSEL_KIND_POOL = 13
};
#define VOB_OBJSEL_KIND_COUNT 14

/* The meta-type of an object: 0 none or not known, 1 to 44 the object kinds
 * (names through vob_utl_mtype_to_str). */
typedef int vob_mtype_t;
#define VOB_MTYPE_MAX 44

/* Codes of the selector calls. */
#define VOB_E_OBJSEL_EMPTY 3040     /* empty text or specifier */
#define VOB_E_OBJSEL_KIND 3041      /* unknown kind name or kind value */
#define VOB_E_OBJSEL_CONTEXT 3042   /* "@" with no context after it */
#define VOB_E_OBJSEL_DBID 3043      /* database id not decimal digits */
#define VOB_E_OBJSEL_TOO_LONG 3044  /* a piece does not fit its buffer */

/* Parses text, starting from start_kind when it has no prefix: 0, the kind in
 * *kind and the specifier and context (possibly empty) as zero-ended texts of
 * at most spec_len and context_len bytes. Otherwise a code, one printed
 * error, and nothing written. */
VELO_SIM_EXPORT int vob_utl_parse_objsel(const char *text, vob_objsel_kind_t start_kind, vob_objsel_kind_t *kind,
                         size_t spec_len, char *spec, size_t context_len, char *context);
/* Writes the selector text of (kind, name, context) into buffer (len bytes):
 * kind 0 and 1 without a prefix, kind 1 and 4 without a context, every other
 * kind as "KIND:NAME" with "@CONTEXT" when the context is not empty. 0, or a
 * code and one printed error (unknown kind, empty name, too long) with the
 * buffer untouched. */
VELO_SIM_EXPORT int vob_utl_create_objsel(vob_objsel_kind_t kind, const char *name, const char *context,
                          size_t len, char *buffer);
/* The kind of a kind name (exact, lower case); 0 for any other text. */
VELO_SIM_EXPORT vob_objsel_kind_t vob_utl_str_to_objsel_kind(const char *name);
/* The kind that names objects of a meta-type: the type kinds for their
 * meta-types, 4 for a VOB (1), 12 for a hyperlink (10), 13 for a pool (24),
 * 1 for file-system and view-private objects, 0 otherwise. */
VELO_SIM_EXPORT vob_objsel_kind_t vob_utl_mtype_to_objsel_kind(vob_mtype_t mtype);
/* The meta-type a kind names (see the kind list); 0 for kinds 0 to 3. */
VELO_SIM_EXPORT vob_mtype_t vob_utl_objsel_kind_to_mtype(vob_objsel_kind_t kind);
/* The kind's name; "unknown" outside the table. Static text. */
VELO_SIM_EXPORT const char *vob_utl_objsel_kind_to_str(vob_objsel_kind_t kind);
/* The meta-type's name ("file element", "version", ...); "unknown" for 0 and
 * numbers outside 1 to 44. Static text. */
VELO_SIM_EXPORT const char *vob_utl_mtype_to_str(vob_mtype_t mtype);
/* Typed values: a value type and its payload. Strings and opaque bytes live
 * on the heap; the other types hold their payload in the record. */
typedef int vob_vtype_t;
enum {
  VOB_VTYPE_NONE = 0,
  VOB_VTYPE_INTEGER = 1, /* u.i */
  VOB_VTYPE_REAL = 2,    /* u.r */
  VOB_VTYPE_TIME = 3,    /* u.t, seconds since 1970 */
  VOB_VTYPE_STRING = 4,  /* u.s, zero-terminated; null reads as "" */
  VOB_VTYPE_OPAQUE = 5   /* u.bytes */
};
typedef struct vob_value_s {
  vob_vtype_t type;
  union {
    int32_t i;
    double r;
    time_t t;
    char *s;
    struct {
      void *p;
      uint32_t len;
    } bytes;
  } u;
} vob_value_s;

/* Codes of the value calls' own failures. */
#define VOB_E_BAD_VALUE_TEXT 3020 /* the text is no value of the type */
#define VOB_E_BAD_VTYPE 3021      /* no such type, or type none */
#define VOB_E_TYPE_MISMATCH 3022  /* values of two types compared */
#define VOB_E_NO_MEMORY 3023      /* no storage for a text */

/* Text forms: integers and times in decimal, reals as printf "%.17g" reads
 * them back, strings as they are, opaque bytes as two hex digits a byte.
 * str_to_value: 0 and *out built by the library (release it with
 * vob_val_free_value), or a code with a message printed and *out of type
 * none. flags is 1 for callers of this library. */
VELO_SIM_EXPORT int vob_val_str_to_value(vob_vtype_t type, const char *text, int flags, vob_value_s *out);
/* Releases what str_to_value put on the heap; the record keeps its type. */
VELO_SIM_EXPORT void vob_val_free_value(vob_value_s *value);
/* 0 and *text in storage the caller frees with stg_free, or a code. */
VELO_SIM_EXPORT int vob_val_value_to_str(const vob_value_s *value, int style, int flags, char **text);
/* 0 and *equal (non-zero when equal; values of two types are unequal, two
 * of type none equal), or a code for a type outside 0 to 5. */
VELO_SIM_EXPORT int vob_val_eq_value(const vob_value_s *a, const vob_value_s *b, int *equal);
/* 0 and *sign ordering a against b, or a code for two types or type none. */
VELO_SIM_EXPORT int vob_val_cmp_value(const vob_value_s *a, const vob_value_s *b, int *sign);

#ifdef __cplusplus
}
#endif

#endif
