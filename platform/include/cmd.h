/* cmd: the command library's name resolution (stand-in, libvelosim). */
#ifndef VELO_CMD_H
#define VELO_CMD_H

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

struct vob_vob_h_t_struct;

#define CMD_E_NOT_FOUND 3070    /* the name denotes no object in a VOB */
#define CMD_E_BAD_ARGUMENT 3071 /* a missing name or out argument */

/* Resolves name (a pathname inside a mounted VOB, or an object selector) to
 * an object of a VOB: 0 with the VOB's handle (owned by the VOB client, never
 * closed by the caller), the object's database id and its meta-type.
 * Otherwise non-zero, with a message printed for a name that looks like it
 * should resolve but does not. flags1 is 0, mode 2, the reserved arguments
 * 0 or null. */
int cmd_resolve_general(const char *name, int flags1, int mode, void *reserved1,
                        struct vob_vob_h_t_struct **vob, unsigned int *dbid, void *reserved2,
                        int *mtype, void *reserved3, void *reserved4, void *reserved5,
                        void *reserved6);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
