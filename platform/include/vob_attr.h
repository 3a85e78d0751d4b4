/* vob_attr: attribute and trigger types, and the attributes and triggers of
 * objects inside an open VOB (stand-in, libvelosim). The VOB handle comes
 * first and an object is its database id, as in vob.h; failures print one
 * error through imsg_print and out arguments are written only on success.
 * Modifying calls append a modification event (VOB_EVKIND_MODIFICATION) to
 * the object. */
#ifndef VELO_VOB_ATTR_H
#define VELO_VOB_ATTR_H

#include <stddef.h>
#include <stdint.h>

#include "stg.h"
#include "vob.h"
#include "vob_type.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

#define VOB_E_UNPARSABLE 3113 /* a value text the kind cannot read */
#define VOB_E_IN_USE 3114     /* a type still in use, deleted without force */
#define VOB_E_PREDEFINED 3115 /* a type the VOB made for itself */

/* ---- Attribute types ----
 *
 * The value definition of an attribute type. Every value and the
 * enumeration array are blocks of the storage area the record was made in;
 * vob_attype_free_vinfo releases exactly those blocks. */
typedef struct vob_attype_vinfo_s {
  vob_vtype_t kind;           /* of the values; VOB_VTYPE_NONE takes any */
  vob_value_s *default_value; /* null: none */
  vob_value_s *lo;            /* null: no lower bound */
  int32_t lo_excl;            /* non-zero: values strictly greater */
  vob_value_s *hi;            /* null: no upper bound */
  int32_t hi_excl;            /* non-zero: values strictly less */
  vob_value_s *enums;         /* allowed values, in the order given */
  int32_t enum_count;
} vob_attype_vinfo_s;

/* The stored definition into *info, its blocks in area. */
int vob_attype_get_info(vob_vob_h_t_struct *h, uint32_t dbid, stg_area_t area,
                        vob_attype_vinfo_s *info);
/* Releases the blocks of a record made by get_info or strs_to_vinfo and
 * empties it. */
int vob_attype_free_vinfo(vob_attype_vinfo_s *info);
/* Builds a record from texts: each text is read by the kind ("integer",
 * "real", "time", "string", "opaque"); a string text loses one pair of
 * enclosing double quotes. A null or unknown kind name gives VOB_VTYPE_NONE
 * when no text is given, else VOB_E_UNPARSABLE, as does a text the kind
 * cannot read. Nothing is left allocated on failure. */
int vob_attype_strs_to_vinfo(const char *kind, const char *default_value, const char *lo,
                             int lo_excl, const char *hi, int hi_excl, const char *const *enums,
                             int enum_count, stg_area_t area, vob_attype_vinfo_s *info);
/* Stores occurs, globalness (VOB_GLOBALNESS_AS_IS keeps it), master kind and
 * the definition (a recorded only). */
int vob_attype_redefine(vob_vob_h_t_struct *h, uint32_t dbid, vob_occurs_t occurs,
                        vob_globalness_t glob, int a, vob_master_kind_t kind,
                        const vob_attype_vinfo_s *info, const char *view_tag,
                        const vob_event_info_s *event);

/* ---- Trigger types ---- */
typedef int32_t vob_trtype_kind_t;
typedef int32_t vob_trtype_action_kind_t; /* 0 to 6 */
typedef struct vob_trtype_obj_kind_s {
  uint32_t value;
} vob_trtype_obj_kind_s;

typedef struct vob_trtype_action_s {
  vob_trtype_action_kind_t kind;
  char *text;
} vob_trtype_action_s;

typedef struct vob_trtype_restriction_s {
  int32_t mtype;
  uint32_t dbid;
} vob_trtype_restriction_s;

/* A whole trigger definition. Operation n (1 to 134) is bit (n - 1) % 32 of
 * ops[(n - 1) / 32]. The arrays and texts are blocks of one storage area. */
typedef struct vob_trtype_info_s {
  int32_t global;
  int32_t print;
  vob_trtype_kind_t kind;
  vob_trtype_obj_kind_s obj_kind;
  uint32_t ops[8];
  int32_t action_count;
  vob_trtype_action_s *actions;
  int32_t user_count;
  char **users;
  int32_t restriction_count;
  vob_trtype_restriction_s *restrictions;
} vob_trtype_info_s;

/* A deep copy of the stored definition, its blocks in area. */
int vob_trtype_get_info(vob_vob_h_t_struct *h, uint32_t dbid, stg_area_t area,
                        vob_trtype_info_s *info);
/* Releases the actions with their texts, the users and the restrictions of
 * a record and empties those parts. */
int vob_trtype_free_info(vob_trtype_info_s *info);
/* Replaces the whole stored definition. */
int vob_trtype_redefine(vob_vob_h_t_struct *h, uint32_t dbid, const vob_trtype_info_s *info,
                        const char *view_tag, const vob_event_info_s *event);

/* ---- Attributes and triggers of objects ----
 *
 * next_attrs: the object's (attribute type, value) pairs in attach order, at
 * most 16 a call (cursor protocol of vob.h: the call that closes the cursor
 * carries none). String and opaque payloads stay valid until the next call
 * or the close. a is recorded only. */
int vob_obj_next_attrs(vob_vob_h_t_struct *h, uint32_t dbid, vob_cursor_h_t_struct **cursor,
                       int batch, int a, uint32_t *types, vob_value_s *values, int *count);
/* Replaces the value of an attribute of that type in place, or appends
 * one. The value must be of the type's kind, within its bounds and, when
 * it has an enumeration, one of its values (else VOB_E_UNPARSABLE). buf,
 * out and a are recorded only. */
int vob_obj_add_attr(vob_vob_h_t_struct *h, uint32_t dbid, uint32_t attype, const char *buf,
                     int32_t *out, const vob_value_s *value, int a, const char *view_tag,
                     const vob_event_info_s *event);
/* VOB_E_NOT_FOUND when the object has no attribute of that type. */
int vob_obj_drop_attr(vob_vob_h_t_struct *h, uint32_t dbid, uint32_t attype,
                      const char *view_tag, const vob_event_info_s *event);
/* Attaches a trigger of that type (plain non-zero: a plain trigger, else
 * an inheritable one; extra is stored); drop answers VOB_E_NOT_FOUND when no
 * trigger of that type and plainness is attached. */
int vob_obj_add_trigger(vob_vob_h_t_struct *h, uint32_t dbid, uint32_t trtype, int plain,
                        int extra, const char *view_tag, const vob_event_info_s *event);
int vob_obj_drop_trigger(vob_vob_h_t_struct *h, uint32_t dbid, uint32_t trtype, int plain,
                         const char *view_tag, const vob_event_info_s *event);

/* ---- Listing, creating and deleting type objects ----
 *
 * next_objs: every object of that meta-type (predefined ones included), in
 * dbid order, at most 32 a call (cursor protocol of vob.h). */
int vob_ob_next_objs(vob_vob_h_t_struct *h, vob_mtype_t mtype, vob_cursor_h_t_struct **cursor,
                     int batch, uint32_t *dbids, int *count);

/* Creation: a name another type of that meta-type holds gives
 * VOB_E_NAME_TAKEN, an empty one VOB_E_BAD_ARGUMENT; the new type gets a
 * creation event from the event record. Zero arguments are recorded only. */
int vob_lbtype_create(vob_vob_h_t_struct *h, const char *name, vob_occurs_t occurs,
                      vob_globalness_t glob, int a, vob_master_kind_t kind,
                      const char *view_tag, const vob_event_info_s *event, uint32_t *dbid);
int vob_brtype_create(vob_vob_h_t_struct *h, const char *name, vob_occurs_t occurs,
                      vob_globalness_t glob, int a, const char *view_tag,
                      const vob_event_info_s *event, uint32_t *dbid);
int vob_eltype_create(vob_vob_h_t_struct *h, const char *name, const char *mgr, uint32_t super,
                      vob_globalness_t glob, int a, int b, int c, int ptime, int merge,
                      const char *view_tag, const vob_event_info_s *event, uint32_t *dbid);
int vob_attype_create(vob_vob_h_t_struct *h, const char *name, vob_occurs_t occurs,
                      vob_globalness_t glob, int a, vob_master_kind_t kind,
                      const vob_attype_vinfo_s *info, const char *view_tag,
                      const vob_event_info_s *event, uint32_t *dbid);
int vob_trtype_create(vob_vob_h_t_struct *h, const char *name, const vob_trtype_info_s *info,
                      const char *view_tag, const vob_event_info_s *event, uint32_t *dbid);
int vob_rptype_create(vob_vob_h_t_struct *h, const char *name, uint32_t arg,
                      const vob_rptype_info_s *info, const char *view_tag,
                      const vob_event_info_s *event, uint32_t *dbid);

/* Deletion: a predefined type gives VOB_E_PREDEFINED; a type in use (an
 * attribute, trigger or element of it, or a subtype) gives VOB_E_IN_USE
 * unless force is set, which detaches the uses first. For trigger types the
 * first flag is force, f2 and f3 are recorded only. */
int vob_lbtype_delete(vob_vob_h_t_struct *h, uint32_t dbid, int force, const char *view_tag,
                      const vob_event_info_s *event);
int vob_brtype_delete(vob_vob_h_t_struct *h, uint32_t dbid, int force, const char *view_tag,
                      const vob_event_info_s *event);
int vob_eltype_delete(vob_vob_h_t_struct *h, uint32_t dbid, int force, const char *view_tag,
                      const vob_event_info_s *event);
int vob_attype_delete(vob_vob_h_t_struct *h, uint32_t dbid, int force, const char *view_tag,
                      const vob_event_info_s *event);
int vob_trtype_delete(vob_vob_h_t_struct *h, uint32_t dbid, int force, int f2,
                      const char *view_tag, int f3, const vob_event_info_s *event);
int vob_rptype_delete(vob_vob_h_t_struct *h, uint32_t dbid, int force, const char *view_tag,
                      const vob_event_info_s *event);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
