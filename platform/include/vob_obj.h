/* vob_obj: objects inside an open VOB (stand-in, libvelosim): identity,
 * names, events, locks of single objects, owner and protection, flags and the
 * library's object cache. The VOB handle comes first and the object is its
 * database id, as in vob.h; failures print one error through imsg_print and
 * out arguments are written only on success. Modifying calls append an event
 * to the object, filled from the event record passed in (null texts stand
 * for the current identity). */
#ifndef VELO_VOB_OBJ_H
#define VELO_VOB_OBJ_H

#include <stddef.h>
#include <stdint.h>

#include "sysutl.h"
#include "tbs.h"
#include "vob.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

#define VOB_E_NAME_TAKEN 3111 /* another object of that meta-type has the name */
#define VOB_E_LOCKED 3112     /* the object is locked already */

/* What vob_event_change_comment does with the new comment. */
typedef int32_t vob_com_actn_t;
enum {
  VOB_COM_ACTN_APPEND = 1,
  VOB_COM_ACTN_PREPEND = 2,
  VOB_COM_ACTN_REPLACE = 3
};
/* What vob_ob_all_cache_action does with the library's object cache. */
typedef int32_t vob_cache_actn_t;
enum {
  VOB_CACHE_ACTN_ON = 1,
  VOB_CACHE_ACTN_OFF = 2,
  VOB_CACHE_ACTN_PRINT_STATS = 4 /* one line on standard output */
};

/* What vob_obj_get_fstat_db reports of an object. */
typedef struct vob_fstat_s {
  uint32_t flags;
  uint32_t mode;
  credutl_sid_s owner;
  credutl_sid_s group;
  int64_t size;
  int64_t mtime;
} vob_fstat_s;

/* Identity. oid_to_dbid answers VOB_E_NOT_FOUND for an oid the VOB does not
 * hold; exists answers 0 with *flag 0 for a dbid that names nothing. dump
 * prints one line about the object on standard output. */
int vob_obj_get_oid(vob_vob_h_t_struct *h, uint32_t dbid, tbs_oid_s *oid);
int vob_obj_oid_to_dbid(vob_vob_h_t_struct *h, const tbs_oid_s *oid, uint32_t *dbid);
int vob_obj_exists(vob_vob_h_t_struct *h, uint32_t dbid, int *flag);
int vob_obj_dump(vob_vob_h_t_struct *h, uint32_t dbid, int flag);

/* Any selector (kinds 2, 3, 4 and the named kinds, with a VOB context) to
 * its VOB, object and meta-type; VOB_E_NOT_FOUND when it names nothing. The
 * zero arguments are accepted and ignored. */
int vob_resolve_general(const char *text, vob_objsel_kind_t kind, int a, int b,
                        vob_vob_h_t_struct **h, uint32_t *dbid, int c, vob_mtype_t *mtype,
                        int d, int e, int f);

/* Names: resolve answers VOB_E_NOT_FOUND when no object of that meta-type
 * has the name; get_name answers VOB_E_MTYPE for an object without a name. */
int vob_obj_resolve(vob_vob_h_t_struct *h, vob_mtype_t mtype, const char *name, uint32_t *dbid);
int vob_obj_get_name(vob_vob_h_t_struct *h, uint32_t dbid, size_t len, char *buf);
int vob_obj_set_name(vob_vob_h_t_struct *h, uint32_t dbid, int a, const char *name,
                     const char *view_tag, const vob_event_info_s *event, int b, int c);

/* Events, newest first, at most 32 a call (cursor protocol of vob.h; the
 * call that closes the cursor carries none). flag is recorded only. */
int vob_obj_next_evenths(vob_vob_h_t_struct *h, uint32_t dbid, int flag,
                         vob_cursor_h_t_struct **cursor, int batch, uint32_t *events,
                         int *count);
/* The event's record, texts in area (the record's own area field is set to
 * it). */
int vob_event_get_info(vob_vob_h_t_struct *h, uint32_t event, int32_t area,
                       vob_event_info_s *info);
int vob_event_change_comment(vob_vob_h_t_struct *h, uint32_t event, const char *comment,
                             const char *view_tag, vob_com_actn_t action);

/* The global type a local type copy is linked to; VOB_E_NOT_FOUND when
 * none. */
int vob_type_find_gtype(vob_vob_h_t_struct *h, uint32_t dbid, vob_vob_h_t_struct **gh,
                        uint32_t *gdbid);

/* Owner, group and mode. protect_sid: a SID equal to CREDUTL_SID_DONTCARE
 * keeps the owner or group; mask -1 keeps the mode, otherwise the mode
 * becomes (mode & ~mask) | (new & mask). */
int vob_obj_get_fstat_db(vob_vob_h_t_struct *h, uint32_t dbid, int flags, vob_fstat_s *st);
int vob_obj_protect_sid(vob_vob_h_t_struct *h, uint32_t dbid, int a, int b, int c,
                        const credutl_sid_s *owner, const credutl_sid_s *group, int32_t mask,
                        int32_t mode, const char *view_tag, const vob_event_info_s *event);

/* Flags. has_hlink: a hyperlink of that type at either end of the object. */
int vob_obj_get_obsolete(vob_vob_h_t_struct *h, uint32_t dbid, int flags, int *flag);
int vob_obj_is_predefined(vob_vob_h_t_struct *h, uint32_t dbid, int *flag);
int vob_obj_get_guard_flag(vob_vob_h_t_struct *h, uint32_t dbid, int *flag);
int vob_obj_has_hlink(vob_vob_h_t_struct *h, uint32_t dbid, uint32_t type, int flags, int *has);

/* The library's object cache (a and c recorded only). */
int vob_ob_all_cache_action(int a, vob_cache_actn_t action, int c);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
