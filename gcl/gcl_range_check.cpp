// Reporting positions and counts out of range to the internal-error log.
#include "gcl_range_check.h"

#include "gcl_msg_tables.h"
#include "tbs.h"

// The log lives in the base services; a process without them loses the entry.
extern "C" void tbs_log_int_error(const char* component, const void* table, int position,
                                  const char* source, int line, int flags, ...)
    __attribute__((weak));

void gcl_range_error(const char* file, int line) {
  if (tbs_log_int_error)
    tbs_log_int_error("gcl", &_gcl_gcl_msg_table, GCL_MSG_UNEXPECTED_ERROR, file, line, 0);
}
