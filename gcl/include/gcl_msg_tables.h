// The message tables of libvelogcl.
#ifndef VELO_GCL_MSG_TABLES_H
#define VELO_GCL_MSG_TABLES_H

#include "velogcl_export.h"

#include "msgtable.h"

// Positions of _gcl_gcl_msg_table and _gcl_string_gcl_msg_table, from
// their rows.
enum {
#define MSG MSGTABLE_POSITION
#include "gcl_msg.def"
#undef MSG
  GCL_MSG_COUNT
};
enum {
#define MSG MSGTABLE_POSITION
#include "gcl_string_msg.def"
#undef MSG
  GCL_STRING_MSG_COUNT
};

extern "C" {
extern VELO_GCL_EXPORT const MessageTableRecord _gcl_gcl_msg_table;
extern VELO_GCL_EXPORT const MessageTableRecord _gcl_string_gcl_msg_table;
}

#endif
