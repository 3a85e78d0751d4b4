/* vob_elem: elements, branches, versions, labels, checkouts and derived
 * objects of an open VOB (stand-in, libvelosim), with the command and view
 * calls that check versions out and in.
 *
 * Pathnames: an element's path in a view is the view's directory followed
 * by the element's pathname. The version-extended form appends
 * VOB_VER_EXT_MARKER, the branch path ("/main", "/main/dev") and, for a
 * version, "/" with its number or "CHECKEDOUT". A plain path names the
 * version the view selects: the one it has checked out on any branch, else
 * the latest on the main branch. */
#ifndef VELO_VOB_ELEM_H
#define VELO_VOB_ELEM_H

#include <stddef.h>
#include <stdint.h>

#include "tbs.h"
#include "vob.h"
#include "vob_obj.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

#define VOB_VER_EXT_MARKER "%%"

#define VOB_E_NOT_CHECKED_OUT 3120 /* no checkout of this view there */
#define VOB_E_CHECKED_OUT 3121     /* already checked out in this view */
#define VOB_E_RESERVED 3122        /* another view holds a reserved checkout */
#define VOB_E_UNKNOWN_VIEW 3123    /* no view of that tag */
#define VOB_E_NOT_LATEST 3124      /* version, branch and element do not fit */
#define VOB_E_LABEL_ELSEWHERE 3125 /* the label is on another version */
#define VOB_E_NO_COPY 3126         /* the checked-out copy cannot be made at its path */

/* A view's checkout of a version, byte for byte as callers copy it. */
typedef struct vob_ckout_info_s {
  int32_t reserved;
  uint32_t branch_dbid;
  unsigned char view_uuid[16];
  char view_hostname[256];
  char view_host_pname[1040];
} vob_ckout_info_s;

/* Resolution of a pathname (plain or version-extended). */
int vob_resolve_elem(const char *spec, int flags, vob_vob_h_t_struct **h, uint32_t *dbid);
int vob_resolve_ver(const char *spec, int flags, vob_vob_h_t_struct **h, uint32_t *dbid);
/* Derived objects proper (VOB_MTYPE_DERIVED_OBJECT) only. */
int vob_resolve_do(const char *spec, int a, int b, vob_vob_h_t_struct **h, uint32_t *dbid);

/* The type of an element or branch (VOB_E_MTYPE for other objects). */
int vob_obj_get_type(vob_vob_h_t_struct *h, uint32_t dbid, uint32_t *type);
/* Triggers attached with that plain flag, at most 16 a call. */
int vob_obj_next_triggers(vob_vob_h_t_struct *h, uint32_t dbid, int plain,
                          vob_cursor_h_t_struct **cursor, int max, uint32_t *dbids, int *count);
/* Mode change: mode = (mode & ~mask) | (new & mask); uid, gid -1 unchanged. */
int vob_obj_protect(vob_vob_h_t_struct *h, uint32_t dbid, int a, int b, int c, int uid, int gid,
                    uint32_t mask, uint32_t mode, const char *view_tag,
                    const vob_event_info_s *ev);
int vob_do_oid_get_fstat_if_data(vob_vob_h_t_struct *h, const tbs_oid_s *oid, int *has_data,
                                 tbs_fstat_db_s *st);

int vob_elem_get_main_branch(vob_vob_h_t_struct *h, uint32_t elem, uint32_t *branch);
int vob_elem_idstr_to_version(vob_vob_h_t_struct *h, uint32_t elem, const char *idstr,
                              uint32_t *ver);
int vob_elem_get_view_version(vob_vob_h_t_struct *h, uint32_t elem, const char *view_tag,
                              int flag, uint32_t *ver);

int vob_ver_is_checked_out(vob_vob_h_t_struct *h, uint32_t ver, int *flag);
int vob_ver_get_pred_ver(vob_vob_h_t_struct *h, uint32_t ver, uint32_t *pred);
int vob_ver_get_elem(vob_vob_h_t_struct *h, uint32_t ver, uint32_t *elem);
int vob_ver_get_branch(vob_vob_h_t_struct *h, uint32_t ver, uint32_t *branch);
int vob_ver_get_idstr(vob_vob_h_t_struct *h, uint32_t ver, size_t len, char *buf);
/* Label types in attach order, at most 16 a call. */
int vob_ver_next_labels(vob_vob_h_t_struct *h, uint32_t ver, vob_cursor_h_t_struct **cursor,
                        int max, uint32_t *dbids, int *count);
int vob_ver_add_label(vob_vob_h_t_struct *h, uint32_t ver, uint32_t lbtype, const char *name,
                      uint32_t *w1, int move, const char *view_tag, const vob_event_info_s *ev,
                      uint32_t *w2);
int vob_ver_has_label(vob_vob_h_t_struct *h, uint32_t ver, uint32_t lbtype, int *flag);
int vob_ver_drop_label(vob_vob_h_t_struct *h, uint32_t ver, uint32_t lbtype,
                       const char *view_tag, const vob_event_info_s *ev);
int vob_ver_get_ckout_info(vob_vob_h_t_struct *h, uint32_t ver, vob_ckout_info_s *info);

int vob_branch_get_elem(vob_vob_h_t_struct *h, uint32_t br, uint32_t *elem);
/* The main branch has no base: VOB_E_NOT_FOUND. */
int vob_branch_get_pred_ver(vob_vob_h_t_struct *h, uint32_t br, uint32_t *ver);
int vob_branch_get_latest_ver(vob_vob_h_t_struct *h, uint32_t br, uint32_t *ver);
int vob_branch_get_ver(vob_vob_h_t_struct *h, uint32_t br, uint32_t number, uint32_t *ver);
int vob_branch_get_pname(vob_vob_h_t_struct *h, uint32_t br, size_t len, char *buf);
int vob_branch_reserve(vob_vob_h_t_struct *h, uint32_t br, const char *host, const char *hpath,
                       const unsigned char *view_uuid, const char *view_tag,
                       const vob_event_info_s *ev);
int vob_branch_unreserve(vob_vob_h_t_struct *h, uint32_t br, const char *host,
                         const char *hpath, const unsigned char *view_uuid,
                         const char *view_tag, const vob_event_info_s *ev);

/* The view's checkout on br goes away, with an uncheckout event on the
 * element; the view then selects its base. */
int vob_utl_uncheckout(vob_vob_h_t_struct *h, const char *path, uint32_t elem, uint32_t br,
                       const char *view_tag, const char *host, const char *hpath,
                       const unsigned char *view_uuid, int flag, const vob_event_info_s *ev);
/* The view's checkout on br becomes the branch's next version (same dbid,
 * VOB_MTYPE_DIRECTORY_VERSION, a creation event with the comment); *newver
 * its dbid. */
int vob_utl_checkin(vob_vob_h_t_struct *h, const char *path, int a, uint32_t elem, uint32_t br,
                    const char *view_tag, const char *host, const char *hpath,
                    const unsigned char *view_uuid, int b, int c, int d, int e, int f, int g,
                    const vob_event_info_s *ev, uint32_t *newver);

/* Checks ver (the latest of br) out in the view: a VOB_MTYPE_VERSION whose
 * predecessor is ver, and its copy at path in the view's directory (kept
 * when something is there already and source names path), with a checkout
 * event. flags: CMD_CHECKOUT_ flags. */
#define CMD_CHECKOUT_RESERVED 0x001 /* a reserved checkout */
#define CMD_CHECKOUT_MASTER 0x400   /* made while mastering a new element; recorded only */
int cmd_utl_checkout(vob_vob_h_t_struct *h, const char *path, const char *source, uint32_t elem,
                     uint32_t br, uint32_t ver, const char *view_tag, const char *host,
                     const char *hpath, const unsigned char *view_uuid, int flags, int a, int b,
                     const vob_event_info_s *ev, void *callback, void *data, uint32_t *outver);

/* Makes the view look the object up afresh; recorded only. */
#define VIEW_INVAL_ELEMENT 27 /* the reason: an element whose checkout went away */
int view_inval_obj(const char *view_tag, const unsigned char *replica_uuid, const tbs_oid_s *oid,
                   int a, int b, int *out);

/* What view_ws_lookup_pn reports of an object in a snapshot view. */
typedef struct view_ws_obj_s {
  uint32_t kind;
  tbs_oid_s oid;
} view_ws_obj_s;
/* A pathname in a snapshot view: out2's oid the object's (a plain element
 * path: the version the view selects), out7 the VOB's replica uuid. */
int view_ws_lookup_pn(const char *spec, int a, int b, int c, void *out1, view_ws_obj_s *out2,
                      void *out3, void *out4, void *out5, void *out6, tbs_uuid_s *out7,
                      void *out8, void *out9, void *out10, size_t len, char *out11);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
