// The object library's rule for internal errors: a call that is not expected
// to fail did. The line goes to the internal-error log with the table's own
// component and "/src/libobj/rpo/<unit>"; the caller's status is left as it
// was, and the caller carries on.
#ifndef VELO_RPO_INTERNAL_ERROR_H
#define VELO_RPO_INTERNAL_ERROR_H

#include "gcl_status.h"
#include "rpo_msg_tables.h"
#include "tbs.h"

// unit: the calling unit's name as a string literal ("rpo_value").
#define RPO_LOG_INT_ERROR(table, position, unit, ...)                                     \
  tbs_log_int_error((table).component, &(table), (position), "/src/libobj/rpo/" unit,     \
                    __LINE__, 0, __VA_ARGS__)

// The usual arguments: the failed call's code and the text its messages
// were captured into (empty when it printed nothing).
#define RPO_LOG_STATUS_INT_ERROR(table, position, unit, status) \
  RPO_LOG_INT_ERROR(table, position, unit, (status).value(), (status).error_message().c_str())

#endif
