// Positions of the two message tables of libvelogu, generated from their row
// lists (gu_gu_msg_table.def, gu_msg_gu_msg_table.def).
#pragma once

#include "gu.h"

enum GuMsgPosition {
#define GU_MSG_ROW(name, number, text) name,
#include "gu_gu_msg_table.def"
#undef GU_MSG_ROW
  GU_MSG_COUNT
};

enum GuTracePosition {
#define GU_MSG_ROW(name, number, text) name,
#include "gu_msg_gu_msg_table.def"
#undef GU_MSG_ROW
  GU_TRACE_COUNT
};

// The rows the code prints sit where callers and catalogues expect them.
static_assert(GU_MSG_BAD_STORAGE == 0 && GU_MSG_LAST_REFERENCE == 5 && GU_MSG_REF_OVERFLOW == 6 &&
                  GU_MSG_HELP_START == 13,
              "_gu_gu_msg_table rows moved");
static_assert(GU_TRACE_ENTERED == 0 && GU_TRACE_RETURNING == 1, "trace rows moved");
