/* vob_mkelem: the calls that make a new element in a checked-out directory
 * version and find their way through directories (stand-in, libvelosim). */
#ifndef VELO_VOB_MKELEM_H
#define VELO_VOB_MKELEM_H

#include <stdint.h>

#include "vob.h"
#include "vob_elem.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* The version of the element directory at path that its view selects, and
 * its VOB. VOB_E_NOT_FOUND for any path that is not an element
 * directory, paths outside every VOB included. a and b are unused. */
int vob_resolve_nsdir(const char *path, int a, int b, vob_vob_h_t_struct **h, uint32_t *ver);

/* The element named leaf in the directory version dirver; VOB_E_NOT_FOUND
 * when none. */
int vob_nsdir_lookup_obj(vob_vob_h_t_struct *h, uint32_t dirver, const char *leaf,
                         uint32_t *dbid);

/* The newest event of that kind on dbid, its texts in area;
 * VOB_E_NOT_FOUND when none. */
int vob_obj_find_event(vob_vob_h_t_struct *h, uint32_t dbid, vob_evkind_t kind, int32_t area,
                       vob_event_info_s *info);

/* A new element leaf in the checked-out directory version dirver (else
 * VOB_E_NOT_CHECKED_OUT), of element type eltype (VOB_E_MTYPE when that is
 * no element type); a directory element when the type is "directory" or
 * derives from it. mode -1 gives 0755 or 0644. Also its main branch and an
 * empty version 0, checked in, and a creation event with ev's comment.
 * dir and zero are unused; master is only recorded. No effect on disk. */
int vob_elem_create_cat_pname(vob_vob_h_t_struct *h, uint32_t dirver, const char *dir,
                              const char *leaf, uint32_t eltype, const char *eltype_name, int zero,
                              int mode, const char *view_tag, const vob_event_info_s *ev,
                              int master, uint32_t *elem);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
