/* tbs: base services (stand-in): internal-error log, ids, product directories. */
#ifndef VELO_TBS_H
#define VELO_TBS_H

#include "veloplatform_export.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Product directories. Each writes into the caller's buffer, which must hold
 * at least TBS_PRODUCT_DIR_MAX bytes; nothing longer is ever written (a
 * longer tail is cut). The install root is VELO_HOME (values over
 * TBS_VELO_HOME_MAX bytes are refused once with a warning, as is an unset or
 * empty value, in favour of TBS_DEFAULT_HOME). Each returns the buffer. */
#define TBS_PRODUCT_DIR_MAX 1024
#define TBS_VELO_HOME_MAX 512
#define TBS_DEFAULT_HOME "/opt/velo"
/* $VELO_HOME/bin */
VELO_PLATFORM_EXPORT char *tbs_product_tool_dir(char *buffer);
/* $VELO_HOME/lib/uid, with `tail` (may be null) below it */
VELO_PLATFORM_EXPORT char *tbs_product_ui_uid_dir(char *buffer, const char *tail);
/* $VELO_HOME/config, with `tail` (may be null) below it */
VELO_PLATFORM_EXPORT char *tbs_product_ui_config_dir(char *buffer, const char *tail);
/* Prints "<app>: Internal error (<component>, <source>:<line>): " and the
 * text of (table, position) formatted with the arguments, as an error
 * message; returns. flags is unused. */
VELO_PLATFORM_EXPORT void tbs_log_int_error(const char *component, const void *table, int position,
                                            const char *source, int line, int flags, ...);

#ifdef __cplusplus
}
#endif

#endif
