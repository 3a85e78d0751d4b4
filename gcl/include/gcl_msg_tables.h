// The message tables of libvelogcl.
#ifndef VELO_GCL_MSG_TABLES_H
#define VELO_GCL_MSG_TABLES_H

#include "velogcl_export.h"

#include "msgtable.h"

// Positions of _gcl_gcl_msg_table.
enum {
  GCL_MSG_NOT_YET_IMPLEMENTED = 0,
  GCL_MSG_UNEXPECTED_ERROR = 1,
  GCL_MSG_ASSERTION_FAILURE = 2,
  GCL_MSG_STATUS_USAGE_ERROR = 3
};

extern "C" {
extern VELO_GCL_EXPORT const MessageTableRecord _gcl_gcl_msg_table;
extern VELO_GCL_EXPORT const MessageTableRecord _gcl_string_gcl_msg_table;
}

#endif
