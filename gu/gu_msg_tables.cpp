// The message tables of libvelogu, built from their row lists.
#include "gu_msg_tables.h"

namespace {

// Each row of the included lists shrinks to its text, so a text's index equals its enumerator in
// gu_msg_tables.h.
#define GU_MSG_ROW(name, number, text) text,
const char *const kGuTexts[] = {
#include "gu_gu_msg_table.def"
};
const char *const kTraceTexts[] = {
#include "gu_msg_gu_msg_table.def"
};
#undef GU_MSG_ROW

// Same lists, same order: index i here numbers text i above.
#define GU_MSG_ROW(name, number, text) number,
const uint16_t kGuNumbers[] = {
#include "gu_gu_msg_table.def"
};
const uint16_t kTraceNumbers[] = {
#include "gu_msg_gu_msg_table.def"
};
#undef GU_MSG_ROW

// GU_MSG_COUNT follows the last row's enumerator, so it equals the number of rows.
static_assert(sizeof kGuTexts / sizeof kGuTexts[0] == GU_MSG_COUNT, "row count");
static_assert(sizeof kTraceTexts / sizeof kTraceTexts[0] == GU_TRACE_COUNT, "row count");

}  // namespace

extern "C" {
// Const objects default to internal linkage; the extern declaration in gu.h is what exports this
// one.
const MessageTableRecord _gu_gu_msg_table = {"gu_lib", "gu", 1, GU_MSG_COUNT, kGuTexts,
                                             kGuNumbers};
const MessageTableRecord _gu_msg_gu_msg_table = {"gu_lib", "gu_msg", 2, GU_TRACE_COUNT,
                                                 kTraceTexts, kTraceNumbers};
}
