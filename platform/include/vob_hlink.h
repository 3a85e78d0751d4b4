/* vob_hlink: hyperlinks, hyperlink types and merge hyperlinks inside open
 * VOBs (stand-in, libvelosim). The VOB handle comes first, as in vob.h;
 * failures print one error through imsg_print and out arguments are written
 * only on success. A hyperlink between objects of two VOBs is known in each
 * end's VOB under one object id (a dbid per VOB), and its type has a copy
 * in each. A hyperlink handle names a hyperlink at one end of an object of
 * one VOB. */
#ifndef VELO_VOB_HLINK_H
#define VELO_VOB_HLINK_H

#include <stddef.h>
#include <stdint.h>

#include "stg.h"
#include "tbs.h"
#include "vob.h"
#include "vob_type.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* The arrow record of a hyperlink handle: 27 words, byte for byte. */
typedef struct vob_hlink_arrow_s {
  uint32_t word0;
  uint32_t word1;
  uint32_t type_dbid;   /* 2: the type's dbid in the asked VOB */
  tbs_oid_s hlink_vob;  /* 3 to 6: the VOB that holds the hyperlink */
  tbs_oid_s hlink;      /* 7 to 10 */
  tbs_oid_s from_vob;   /* 11 to 14 */
  tbs_oid_s from_obj;   /* 15 to 18 */
  tbs_oid_s to_vob;     /* 19 to 22 */
  tbs_oid_s to_obj;     /* 23 to 26: null when the to end has no object */
} vob_hlink_arrow_s;
#define VOB_HLINK_ARROW_SIZE 108

/* Hyperlink types (VOB_MTYPE_HYPERLINK_TYPE). next_attr_types: the
 * attribute types that belong to it, at most 8 a call (cursor protocol of
 * vob.h). create: name taken VOB_E_NAME_TAKEN; a and the sixth argument of
 * redefine are recorded only. delete: a type some hyperlink uses answers
 * VOB_E_IN_USE unless force, which deletes those hyperlinks. */
int vob_hltype_get_occurs(vob_vob_h_t_struct *h, uint32_t dbid, vob_occurs_t *from,
                          vob_occurs_t *to);
int vob_type_next_attr_types(vob_vob_h_t_struct *h, uint32_t dbid,
                             vob_cursor_h_t_struct **cursor, int batch, uint32_t *ids,
                             int *count);
int vob_hltype_redefine(vob_vob_h_t_struct *h, uint32_t dbid, vob_occurs_t from,
                        vob_occurs_t to, vob_globalness_t glob, int a, vob_master_kind_t kind,
                        const uint32_t *ids, int count, const char *view_tag,
                        const vob_event_info_s *event);
int vob_hltype_create(vob_vob_h_t_struct *h, const char *name, vob_occurs_t from,
                      vob_occurs_t to, vob_globalness_t glob, int a, vob_master_kind_t kind,
                      const uint32_t *ids, int count, const char *view_tag,
                      const vob_event_info_s *event, uint32_t *dbid);
int vob_hltype_delete(vob_vob_h_t_struct *h, uint32_t dbid, int force, const char *view_tag,
                      const vob_event_info_s *event);

/* The hyperlink of that dbid, its texts made in area. */
int vob_hlink_get_info(vob_vob_h_t_struct *h, uint32_t dbid, stg_area_t area,
                       vob_hlink_info_s *info);
/* The hyperlink joining the two objects under that type (its dbid in the
 * from end's VOB) or well-known type: the VOB that holds it and its dbid
 * there; VOB_E_NOT_FOUND when none. */
int vob_obj_find_hlink(vob_vob_h_t_struct *fh, uint32_t fdbid, vob_vob_h_t_struct *th,
                       uint32_t tdbid, uint32_t type, vob_vob_h_t_struct **h, uint32_t *dbid);
int vob_obj_find_wk_hlink(vob_vob_h_t_struct *fh, uint32_t fdbid, vob_vob_h_t_struct *th,
                          uint32_t tdbid, vob_wkobj_t wk, vob_vob_h_t_struct **h,
                          uint32_t *dbid);
/* The hyperlink behind a hyperlink handle of h's VOB, and its arrow. */
int vob_hlink_hlinkh_get_hlink(vob_vob_h_t_struct *h, uint32_t hlinkh, vob_vob_h_t_struct **hh,
                               uint32_t *dbid);
int vob_hlink_hlinkh_get_arrow(vob_vob_h_t_struct *h, uint32_t hlinkh, vob_hlink_arrow_s *arrow);
/* One line describing the hyperlink, made in area; a null selector prints
 * as "-". single_ended: from non-zero describes the from end, else the to
 * end. */
int vob_hlink_fmt_info(const vob_hlink_info_s *info, const char *from_sel, const char *to_sel,
                       stg_area_t area, char **text);
int vob_hlink_fmt_single_ended_info(const vob_hlink_info_s *info, int from, const char *sel,
                                    stg_area_t area, char **text);
/* A hyperlink held in the from end's VOB: from text s1, to text s3, s2 and
 * the two s4 recorded with the flags and the constant; handles at both
 * ends; a creation event. Types by dbid in each end's VOB. */
int vob_hlink_create(vob_vob_h_t_struct *fh, uint32_t fdbid, uint32_t ftype, const char *s1,
                     const char *s2, vob_vob_h_t_struct *th, uint32_t tdbid, uint32_t ttype,
                     const char *s3, int f1, int f2, int zero, const char *s4a,
                     const char *s4b, const vob_event_info_s *event, uint32_t *dbid);
int vob_hlink_create_wk(vob_vob_h_t_struct *fh, uint32_t fdbid, vob_vob_h_t_struct *th,
                        uint32_t tdbid, vob_wkobj_t wk, const char *s4a, const char *s4b,
                        const vob_event_info_s *event, uint32_t *dbid);
int vob_hlink_delete(vob_vob_h_t_struct *h, uint32_t dbid, const char *view_tag,
                     const vob_event_info_s *event);
/* The hyperlink handles at one end of the object: to_end 0 the hyperlinks
 * whose from end it is, else those whose to end it is; type 0 any type (a
 * type by its dbid in h's VOB). At most 32 a call. */
int vob_obj_next_hlinks(vob_vob_h_t_struct *h, uint32_t dbid, uint32_t type, int to_end,
                        vob_cursor_h_t_struct **cursor, int batch, uint32_t *handles,
                        int *count);
/* A merge hyperlink between the two versions, either way; VOB_E_NOT_FOUND
 * when none. */
int vob_ver_find_merge(vob_vob_h_t_struct *h, uint32_t ver, uint32_t other, uint32_t *hlink);

/* Well-known hyperlink types every VOB has. */
#define VOB_WKOBJ_GUARD_HLTYPE 26
#define VOB_WKOBJ_MERGE_HLTYPE 27

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
