/* vob_type: type objects inside an open VOB (stand-in, libvelosim): the
 * values every type carries (occurs, globalness, master kind), supertypes
 * and type managers of element types, and the redefinition of label, branch,
 * element and replica types. The VOB handle comes first and the type is its
 * database id, as in vob.h; failures print one error through imsg_print and
 * out arguments are written only on success. A call on an object of another
 * meta-type answers VOB_E_MTYPE. Redefinitions append a modification event
 * (VOB_EVKIND_MODIFICATION) to the type. */
#ifndef VELO_VOB_TYPE_H
#define VELO_VOB_TYPE_H

#include <stddef.h>
#include <stdint.h>

#include "stg.h"
#include "vob.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* The occurs of a type: a version per element, per branch or per version. */
typedef int32_t vob_occurs_t;
enum {
  VOB_OCCURS_NULL = 0,
  VOB_OCCURS_VER_PER_ELEM = 1,
  VOB_OCCURS_VER_PER_BRANCH = 2,
  VOB_OCCURS_VER_PER_VER = 3
};
/* The globalness of a type; VOB_GLOBALNESS_AS_IS, sent, keeps the stored
 * value. */
typedef int32_t vob_globalness_t;
enum {
  VOB_GLOBALNESS_NONE = 0,
  VOB_GLOBALNESS_GLOBAL = 1,
  VOB_GLOBALNESS_LOCAL = 2,
  VOB_GLOBALNESS_AS_IS = 3
};
/* The master kind of a type. */
typedef int32_t vob_master_kind_t;
enum {
  VOB_MASTER_NULL = 0,
  VOB_MASTER_SHARED = 1,
  VOB_MASTER_UNSHARED = 2
};

typedef struct vob_mergetype_s {
  uint32_t value;
} vob_mergetype_s;

/* One filter entry of a replica type. */
typedef struct vob_rptype_filter_s {
  vob_filter_entry_kind_t kind;
  uint32_t value;
} vob_rptype_filter_s;

/* A replica type's definition; the filter array comes from a storage area
 * and goes back through vob_rptype_free_info. */
typedef struct vob_rptype_info_s {
  uint32_t gateway_dbid;
  int32_t filter_count;
  vob_rptype_filter_s *filters;
} vob_rptype_info_s;

/* The stored values of any type object (VOB_MTYPE_ELEMENT_TYPE to
 * VOB_MTYPE_REPLICA_TYPE, and VOB_MTYPE_LABEL_TYPE). */
int vob_type_get_master_kind(vob_vob_h_t_struct *h, uint32_t dbid, vob_master_kind_t *kind);
int vob_type_get_globalness(vob_vob_h_t_struct *h, uint32_t dbid, vob_globalness_t *glob);
int vob_type_get_occurs(vob_vob_h_t_struct *h, uint32_t dbid, vob_occurs_t *occurs);

/* The supertypes of an element type, nearest first, at most 1 a call (cursor
 * protocol of vob.h: the call that closes the cursor carries none). A type
 * without a supertype answers count 0 with the cursor closed at once. */
int vob_type_next_supertypes(vob_vob_h_t_struct *h, uint32_t dbid,
                             vob_cursor_h_t_struct **cursor, int batch, uint32_t *supers,
                             int *count);
/* The type manager of an element type: the own one, else the nearest
 * supertype's; *def gets the dbid of the type that names it.
 * VOB_E_NOT_FOUND when no type on the way up names one. */
int vob_type_find_mgr_name(vob_vob_h_t_struct *h, uint32_t dbid, uint32_t *def, size_t len,
                           char *buf);

/* Element types: *word is always 0; *ptime 0 or 1. */
int vob_eltype_get_info(vob_vob_h_t_struct *h, uint32_t dbid, int32_t *word, int32_t *ptime);
int vob_eltype_get_mergetype(vob_vob_h_t_struct *h, uint32_t dbid, vob_mergetype_s *merge);
/* mgr null (or empty): the type inherits its manager. super 0: no
 * supertype; otherwise an element type of the same VOB that does not derive
 * from this one (else VOB_E_BAD_ARGUMENT). a, b and c are recorded only. */
int vob_eltype_redefine(vob_vob_h_t_struct *h, uint32_t dbid, const char *mgr, uint32_t super,
                        vob_globalness_t glob, int a, int b, int c, int ptime,
                        vob_mergetype_s merge, const char *view_tag,
                        const vob_event_info_s *event);

/* Label and branch types (a recorded only; branch types keep their master
 * kind). */
int vob_lbtype_redefine(vob_vob_h_t_struct *h, uint32_t dbid, vob_occurs_t occurs,
                        vob_globalness_t glob, int a, vob_master_kind_t kind,
                        const char *view_tag, const vob_event_info_s *event);
int vob_brtype_redefine(vob_vob_h_t_struct *h, uint32_t dbid, vob_occurs_t occurs,
                        vob_globalness_t glob, int a, const char *view_tag,
                        const vob_event_info_s *event);

/* Replica types. get_info: the definition into *info, its filter array
 * (null when there are none) a block of area. free_info: releases what a
 * get_info or a caller's stg_alloc put in *info and empties it; the blocks
 * are released even when the call reports a failure. redefine replaces the
 * whole stored definition (a negative count, or filters null with a count
 * above 0: VOB_E_BAD_ARGUMENT). */
int vob_rptype_get_info(vob_vob_h_t_struct *h, uint32_t dbid, stg_area_t area,
                        vob_rptype_info_s *info);
int vob_rptype_free_info(vob_vob_h_t_struct *h, vob_rptype_info_s *info);
int vob_rptype_redefine(vob_vob_h_t_struct *h, uint32_t dbid, const vob_rptype_info_s *info,
                        const char *view_tag, const vob_event_info_s *event);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
