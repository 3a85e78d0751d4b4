/* sysutl: user, group, host and home-directory lookups (stand-in). */
#ifndef VELO_SYSUTL_H
#define VELO_SYSUTL_H

#include "veloplatform_export.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* Security identifiers (SIDs): 34 opaque bytes, handled only as a whole.
 * The stand-in's encoding: byte 0 the kind (1 user, 2 group), bytes 4-7 the
 * uid or gid in host order, the rest 0. */
typedef struct credutl_sid_s {
  unsigned char bytes[34];
} credutl_sid_s;
/* A SID that matches any owner (kind 0xFF). */
extern VELO_PLATFORM_EXPORT const credutl_sid_s CREDUTL_SID_DONTCARE;
/* A credential record, read by byte offset: 0-33 the user's SID, 34-67 the
 * primary group's SID, 68-71 the number of secondary groups (signed 32-bit,
 * host order), from 72 one SID per secondary group (group i at 72 + 34 i).
 * Records come from credutl_alloc_credentials, sized for their groups. */
typedef struct credutl_sid_credentials_t {
  credutl_sid_s user;          /* bytes 0-33 */
  credutl_sid_s group;         /* bytes 34-67 */
  unsigned char ngroups[4];    /* bytes 68-71 */
  credutl_sid_s groups[1];     /* from byte 72; really ngroups of them */
} credutl_sid_credentials_t;
/* The largest secondary-group count a credential record may carry. */
#define CREDUTL_MAX_GROUPS 65536
/* A zeroed record of 72 + 34 count bytes holding user, group and the count
 * groups (count 0..CREDUTL_MAX_GROUPS; groups may be null when count is 0);
 * null when count is out of range. Free it with credutl_free_credentials. */
VELO_PLATFORM_EXPORT credutl_sid_credentials_t *credutl_alloc_credentials(
    const credutl_sid_s *user, const credutl_sid_s *group, int count, const credutl_sid_s *groups);
VELO_PLATFORM_EXPORT void credutl_free_credentials(credutl_sid_credentials_t *cred);

/* Answers of the name-to-SID lookups. */
#define SYSUTL_OK 0
#define SYSUTL_NOT_FOUND 2     /* no entry of that name */
#define SYSUTL_LOOKUP_FAILED 3 /* the database cannot answer */

/* The SID of a uid or gid, without any lookup. */
VELO_PLATFORM_EXPORT void sysutl_uid_to_usid(unsigned uid, credutl_sid_s *sid);
VELO_PLATFORM_EXPORT void sysutl_gid_to_gsid(unsigned gid, credutl_sid_s *sid);
/* The name of the process's effective group; null when it has none. The
 * text is owned by the layer and stays valid. */
VELO_PLATFORM_EXPORT const char *sysutl_mygroupname(void);
/* The name of the user or group a SID stands for; null when the SID is of
 * the other kind or no entry has its id. Texts are owned by the layer and
 * stay valid. flags and reserved are unused. */
VELO_PLATFORM_EXPORT const char *sysutl_usid_to_user(const credutl_sid_s *sid, int flags,
                                                     int reserved);
VELO_PLATFORM_EXPORT const char *sysutl_gsid_to_group(const credutl_sid_s *sid, int flags,
                                                      int reserved);
/* The SID of a user, of a user's primary group, or of a group: SYSUTL_OK,
 * SYSUTL_NOT_FOUND when no entry has the name, SYSUTL_LOOKUP_FAILED when
 * the database cannot answer. *sid is written only on success. */
VELO_PLATFORM_EXPORT int sysutl_user_to_usid(const char *name, int flags, credutl_sid_s *sid);
VELO_PLATFORM_EXPORT int sysutl_user_to_gsid(const char *name, int flags, credutl_sid_s *sid);
VELO_PLATFORM_EXPORT int sysutl_group_to_gsid(const char *name, int flags, credutl_sid_s *sid);
/* The user's full name: the first comma-separated field of the password
 * entry's comment; null when the user is unknown. Owned by the layer. */
VELO_PLATFORM_EXPORT const char *sysutl_user_to_fullname(const char *name);
/* The host id as a 32-bit int; SYSUTL_HOSTID (decimal, or hex with 0x)
 * overrides it, so tests get a fixed id. */
VELO_PLATFORM_EXPORT int sysutl_myhostid(void);
VELO_PLATFORM_EXPORT int sysutl_myhostid(void);
/* This machine's name, or "UnknownHost" when it cannot be told. The text is
 * owned by the layer and stays valid until the name is set again. */
VELO_PLATFORM_EXPORT const char *sysutl_myhostname(void);
/* The login name of the process's user (from the password database by real
 * user id, else LOGNAME or USER); null when none is known. */
VELO_PLATFORM_EXPORT const char *sysutl_myloginname(void);
/* Writes the home directory of login into buffer (size bytes): HOME when
 * login is the process's own user and HOME is set, else the password
 * database's entry. Non-zero when written; 0 when unknown or too long. */
VELO_PLATFORM_EXPORT int sysutl_get_homedir(const char *login, size_t size, char *buffer);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
