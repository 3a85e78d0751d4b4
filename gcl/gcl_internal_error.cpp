// Reporting misuse the library survives to the internal-error log.
#include "gcl_internal_error.h"

#include "gcl_msg_tables.h"
#include "tbs.h"

void gcl_internal_error(const char* file, int line) {
  tbs_log_int_error("gcl", &_gcl_gcl_msg_table, GCL_MSG_UNEXPECTED_ERROR, file, line, 0);
}
