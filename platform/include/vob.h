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

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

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
 * whether it is a snapshot view. flags is 0. VIEW_NO_VIEW (view.h) when the
 * path is in no view; unless quiet, a failure other than that prints a
 * message. */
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
 *
 * What a selector names (vob_resolve_general, cmd_resolve_general): a VOB
 * selector the VOB object of the mounted tag its specifier is or lies
 * below; an oid, dbid or typed selector the object of that object id,
 * database id or name in the VOB of its context, which must be given (a
 * VOB selector, a tag or a path below one). Type and pool selectors name by
 * the object's name; a hyperlink, which has none, is named by its type's
 * name and its database id in that VOB: "hlink:Design#1042@vob:/vobs/src".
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
 * (names through vob_utl_mtype_to_str). The one list of their names, read by
 * this library and its callers alike; 4 has none. */
typedef int vob_mtype_t;
enum {
  VOB_MTYPE_NONE = 0,
  VOB_MTYPE_VOB = 1,
  VOB_MTYPE_DIRECTORY_ELEMENT = 2,
  VOB_MTYPE_VERSION = 3,
  VOB_MTYPE_FILE_ELEMENT = 5,
  VOB_MTYPE_DERIVED_OBJECT_VERSION = 6,
  VOB_MTYPE_SYMLINK = 7,
  VOB_MTYPE_DIRECTORY_VERSION = 8,
  VOB_MTYPE_DERIVED_OBJECT = 9,
  VOB_MTYPE_HYPERLINK = 10,
  VOB_MTYPE_BRANCH = 11,
  VOB_MTYPE_NAMED_OBJECT = 12,
  VOB_MTYPE_ELEMENT_TYPE = 13,
  VOB_MTYPE_BRANCH_TYPE = 14,
  VOB_MTYPE_ATTRIBUTE_TYPE = 15,
  VOB_MTYPE_HYPERLINK_TYPE = 16,
  VOB_MTYPE_TRIGGER_TYPE = 17,
  VOB_MTYPE_REPLICA_TYPE = 18,
  VOB_MTYPE_VIEW_PRIVATE_FILE = 19,
  VOB_MTYPE_LABEL_TYPE = 20,
  VOB_MTYPE_VIEW_PRIVATE_DIRECTORY = 21,
  VOB_MTYPE_DERIVED_OBJECT_GROUP = 22,
  VOB_MTYPE_VIEW_PRIVATE_LINK = 23,
  VOB_MTYPE_POOL = 24,
  VOB_MTYPE_VOB_ROOT = 25,
  VOB_MTYPE_DERIVED_OBJECT_FILE = 26,
  VOB_MTYPE_NAMED_FIRST = 27 /* 27 to VOB_MTYPE_MAX: further named objects */
};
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


/* ---- Open VOBs, their objects, locks, owner and views ----
 *
 * A VOB handle is a token of the simulated world: every VOB has one, the
 * same for the life of the world, whatever call hands it out. A null token,
 * one from before a world reset or one of a deleted VOB makes every call
 * answer VOB_E_BAD_HANDLE with a message; nothing is ever dereferenced.
 * Failures print one error through imsg_print; out arguments are written
 * only on success unless a call says otherwise. Buffers come with their
 * size: a text that does not fit answers VOB_E_TOO_LONG. */
typedef struct vob_vob_h_t_struct vob_vob_h_t_struct;
typedef struct vob_cursor_h_t_struct vob_cursor_h_t_struct;
typedef int32_t vob_wkobj_t;           /* well-known object number */
typedef int32_t vob_vob_type_t;
typedef int32_t vob_filter_entry_kind_t;
typedef int32_t vob_op_t;
typedef uint32_t vob_view_id_t;        /* a view as a VOB knows it */

#define VOB_WKOBJ_VOB 1 /* the VOB object */

/* VOB types; a number not listed makes an ordinary VOB too. */
enum {
  VOB_VOB_TYPE_ORDINARY = 0,
  VOB_VOB_TYPE_PVOB = 1,
  VOB_VOB_TYPE_SUMVOB = 2
};

/* Event kinds: what made an event of an object. */
typedef int32_t vob_evkind_t;
enum {
  VOB_EVKIND_NONE = 0,         /* a record not made by an event (the current identity) */
  VOB_EVKIND_CREATION = 1,     /* the object was made, or a version checked in */
  VOB_EVKIND_MODIFICATION = 2, /* a name, owner, mode, label, attribute or definition changed */
  VOB_EVKIND_CHECKOUT = 3,     /* a version was checked out */
  VOB_EVKIND_LOCK = 5,
  VOB_EVKIND_UNLOCK = 6,
  VOB_EVKIND_UNCHECKOUT = 7    /* a checkout of the element was cancelled */
};

#define VOB_E_BAD_HANDLE 3100   /* null, stale or deleted VOB handle */
#define VOB_E_NO_DBID 3101      /* no object of that dbid */
#define VOB_E_NO_VOB 3102       /* no VOB of that name, oid or uuid */
#define VOB_E_TOO_LONG 3103     /* a text does not fit the caller's buffer */
#define VOB_E_NOT_LOCKED 3104   /* unlock of an object that is not locked */
#define VOB_E_BAD_CURSOR 3105   /* a cursor the world did not hand out */
#define VOB_E_NOT_FOUND 1002    /* no such object, event, label, version or data */
#define VOB_E_BAD_ARGUMENT 3106 /* a missing argument, or a batch over 32 */
#define VOB_E_MTYPE 3107        /* the object's meta-type does not fit the call */
#define VOB_E_EXISTS 3108       /* a VOB with that replica already exists */
#define VOB_E_BAD_VIEW 3109     /* a view id the VOB does not know */
#define VOB_E_BAD_CONTEXT 3110  /* a protection context the world did not hand out */

/* The lock record: the excluded users and the obsolete flag. The array and
 * its texts live in the storage area given to vob_obj_get_lock. */
typedef struct vob_lock_info_s {
  int32_t count;
  char **users;
  int32_t obsolete;
} vob_lock_info_s;

/* An event record; its texts live in the storage area of its first field.
 * Null texts stand for the current identity when the record is passed in. */
typedef struct vob_event_info_s {
  int32_t area; /* stg_area_t */
  vob_evkind_t kind;
  time_t time;
  int32_t extra;
  char *user;
  char *group;
  char *fullname;
  char *host;
  char *comment;
  uint32_t aux_dbid;
  int32_t op;
} vob_event_info_s;

/* A hyperlink record (vob_hlink_get_info); texts in the storage area given
 * to the query. One field a word of the library's sixteen; the unnamed
 * words are the library's own and left as they are. */
typedef struct vob_hlink_info_s {
  int32_t untypable;            /* 0: non-zero when the type cannot be told */
  int32_t word1;
  uint32_t hlink_dbid;          /* 2: the hyperlink's dbid in the asked VOB */
  int32_t word3;
  int32_t from_unavailable;     /* 4 */
  vob_vob_h_t_struct *from_vob; /* 5 */
  uint32_t from_type;           /* 6: the type's dbid in the from end's VOB */
  uint32_t from_dbid;           /* 7: 0 no object */
  char *from_text;              /* 8 */
  int32_t word9;
  int32_t to_unavailable;       /* 10 */
  vob_vob_h_t_struct *to_vob;   /* 11 */
  uint32_t to_type;             /* 12 */
  uint32_t to_dbid;             /* 13: 0 no object */
  char *to_text;                /* 14 */
  int32_t word15;
} vob_hlink_info_s;

/* The current user, group, host and time (seconds) into *info, texts made
 * in area; comment null, kind VOB_EVKIND_NONE. h may be null. */
int vob_event_info_get_curr(vob_vob_h_t_struct *h, int32_t area, vob_event_info_s *info);

/* Opening. resolve_vob: a VOB tag of the default region mounted here, or a
 * path below one (the longest tag wins). oid_to_vobh: by the VOB object's
 * oid (*spare gets its dbid). register_replica: by replica uuid. */
int vob_resolve_vob(const char *name, int flags, vob_vob_h_t_struct **h);
int vob_ob_vob_oid_to_vobh(const tbs_oid_s *oid, vob_vob_h_t_struct **h, uint32_t *spare);
int vob_ob_register_replica(const tbs_uuid_s *replica, const tbs_oid_s *oid, int a, int b,
                            int c, vob_vob_h_t_struct **h);

/* Facts of a VOB. get_wk_obj answers 0 with *dbid 0 for a number the VOB
 * lacks. The mount pathname is the tag the VOB was last resolved through,
 * else its tag in the default region. */
int vob_ob_get_wk_obj(vob_vob_h_t_struct *h, vob_wkobj_t number, uint32_t *dbid);
int vob_ob_get_replica_oid(vob_vob_h_t_struct *h, tbs_oid_s *oid);
int vob_ob_is_pvob(vob_vob_h_t_struct *h, int *answer);
int vob_ob_is_replicated(vob_vob_h_t_struct *h, int *answer);
int vob_ob_get_mount_dir_pname(vob_vob_h_t_struct *h, int a, int b, size_t len, char *buf);

/* Objects. get_selector: "vob:TAG" for the VOB object, else
 * "dbid:N@vob:TAG". to_pname_flags: the object's pathname as seen in the
 * view (<view root>/<view><pathname>; "" view: the bare pathname), with its
 * version extension when the flags hold VOB_PNAME_VER_EXT. */
#define VOB_PNAME_VIEW 0x300    /* a pathname as seen in a view; recorded only */
#define VOB_PNAME_VER_EXT 0x002 /* with the version extension */
int vob_obj_get_mtype(vob_vob_h_t_struct *h, uint32_t dbid, vob_mtype_t *mtype);
int vob_obj_get_selector(vob_vob_h_t_struct *h, uint32_t dbid, size_t len, char *buf);
int vob_obj_to_pname_flags(vob_vob_h_t_struct *h, uint32_t dbid, const char *view_tag,
                           int flags, size_t len, char *buf);
int vob_obj_find_eventh(vob_vob_h_t_struct *h, uint32_t dbid, vob_evkind_t kind,
                        uint32_t *event);
/* The target of a symbolic link (VOB_MTYPE_SYMLINK, else VOB_E_MTYPE). */
int vob_slink_get_text(vob_vob_h_t_struct *h, uint32_t dbid, size_t len, char *buf);

/* Creation and deletion. create_fl stores a VOB with exactly these ids,
 * type, paths and text and answers its handle; a, b and c are recorded
 * only. delete_user marks the VOB deleted and nulls *h. */
int vob_ob_create_fl(const char *gpath, const char *host, const char *hpath,
                     const tbs_oid_s *family, const tbs_oid_s *replica, int a,
                     vob_vob_type_t type, int b, int32_t c, const char *text,
                     vob_vob_h_t_struct **h);
int vob_ob_delete_user(vob_vob_h_t_struct **h, int flags);

/* Listing cursors: a null cursor starts a listing, a call that finds
 * nothing more answers count 0 and nulls it; close_cursor frees an open one
 * and nulls it. */
int vob_ob_cursor_close(vob_vob_h_t_struct *h, vob_cursor_h_t_struct **cursor);
/* The views that use the VOB, at most max (1 to 32) a call. */
int vob_ob_next_views(vob_vob_h_t_struct *h, vob_cursor_h_t_struct **cursor, int max,
                      vob_view_id_t *ids, int *count);
int vob_ob_view_to_uuid(vob_vob_h_t_struct *h, vob_view_id_t id, tbs_uuid_s *uuid);

/* Locks. is_locked: *first non-zero for a lock left inconsistent, *second
 * non-zero for a lock in force; both 0 when not locked. */
int vob_ob_is_locked(vob_vob_h_t_struct *h, int flags, int *first, int *second);
int vob_obj_get_lock(vob_vob_h_t_struct *h, uint32_t dbid, int flags, int32_t area,
                     vob_lock_info_s *info);
int vob_obj_lock(vob_vob_h_t_struct *h, uint32_t dbid, int obsolete, int flag,
                 const char *const *users, int count, const char *view_tag,
                 const vob_event_info_s *event);
int vob_obj_unlock(vob_vob_h_t_struct *h, uint32_t dbid, const char *view_tag,
                   const vob_event_info_s *event);

/* Owner and protection. owner_sid: a record the world owns (valid until the
 * owner changes). protectvob_scan counts the objects to change into *a (0:
 * none), keeps *more non-zero for as many rounds as the world is set to,
 * and makes *context on its first round; protectvob applies it (a SID equal
 * to CREDUTL_SID_DONTCARE keeps the owner or group, a non-empty new group
 * list replaces the groups) and frees it. */
struct credutl_sid_s;
struct credutl_sid_credentials_t;
int vob_ob_get_vob_owner_sid(vob_vob_h_t_struct *h,
                             const struct credutl_sid_credentials_t **record);
int vob_ob_protectvob_scan(vob_vob_h_t_struct *h, const struct credutl_sid_s *owner,
                           const struct credutl_sid_s *group,
                           const struct credutl_sid_s *new_groups, int new_count,
                           const struct credutl_sid_s *old_groups, int old_count, int *a,
                           int *b, int *more, void **context);
int vob_ob_protectvob(vob_vob_h_t_struct *h, int a, int b, void **context);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
