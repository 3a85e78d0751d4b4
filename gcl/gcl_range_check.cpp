// Reporting positions and counts out of range to the internal-error log.
#include "gcl_range_check.h"

#include "gcl_msg_tables.h"
#include "tbs.h"

void gcl_range_error(const char* file, int line) {
  tbs_log_int_error("gcl", &_gcl_gcl_msg_table, GCL_MSG_UNEXPECTED_ERROR, file, line, 0);
}
