/* brkd: the location broker (stand-in, libvelosim), and the host records
 * that it and the administration client hand out. */
#ifndef VELO_BRKD_H
#define VELO_BRKD_H

#include "velosim_export.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* What the broker knows of one host: ten texts, any of them may be null. */
enum {
  CLNT_HOSTINFO_HOST = 0,
  CLNT_HOSTINFO_PRODUCT = 1,
  CLNT_HOSTINFO_VERSION = 2,
  CLNT_HOSTINFO_OSNAME = 3,
  CLNT_HOSTINFO_OSVERSION = 4,
  CLNT_HOSTINFO_MACHINE = 5,
  CLNT_HOSTINFO_REGISTRY_HOST = 6,
  CLNT_HOSTINFO_REGION = 7,
  CLNT_HOSTINFO_UNUSED = 8,
  CLNT_HOSTINFO_OTHER = 9,
  CLNT_HOSTINFO_FIELDS = 10
};
typedef struct clnt_hostinfo_s {
  char *field[CLNT_HOSTINFO_FIELDS];
} clnt_hostinfo_s;

/* One entry of the administration service's client list. */
typedef struct clnt_entry_s {
  clnt_hostinfo_s hostinfo;
  int32_t registry_last_contact; /* time of the host's last registry contact */
} clnt_entry_s;

/* Options parsed out of a host record; the first word is non-zero for a host
 * that runs no servers (the word "no_servers" in its "other" text). */
typedef struct brkd_hostinfo_opts_s {
  int32_t no_servers;
  char *other; /* a copy of the "other" text */
} brkd_hostinfo_opts_s;

#define BRKD_E_UNKNOWN_HOST 3065 /* the broker knows no host of that name */
#define BRKD_E_BAD_RECORD 3066   /* a record or options the broker did not hand out */

/* Fills *record with copies of the host's texts (freed by brkd_hostinfo_free). */
VELO_SIM_EXPORT int brkd_hostinfo(const char *host, clnt_hostinfo_s *record);
/* Frees the texts of a record from brkd_hostinfo. */
VELO_SIM_EXPORT int brkd_hostinfo_free(clnt_hostinfo_s record);
VELO_SIM_EXPORT int brkd_hostinfo_parse_opts(const clnt_hostinfo_s *record, brkd_hostinfo_opts_s *options);
/* Frees and zeroes the options. */
VELO_SIM_EXPORT int brkd_hostinfo_free_opts(brkd_hostinfo_opts_s *options);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
