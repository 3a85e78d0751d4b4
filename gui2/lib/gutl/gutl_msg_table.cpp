// _gutl_gutl_msg_table, built from its row list.
#include "gutl_msg_table.h"

namespace {

// Expands one row list twice into parallel arrays, so that a text and its number share an index in
// the exported record.
const char *const kTexts[] = {
#define GUTL_MSG_ROW(name, number, text) text,
#include "gutl_msg_table.def"
#undef GUTL_MSG_ROW
};
const uint16_t kNumbers[] = {
#define GUTL_MSG_ROW(name, number, text) number,
#include "gutl_msg_table.def"
#undef GUTL_MSG_ROW
};
static_assert(sizeof kTexts / sizeof kTexts[0] == GUTL_MSG_COUNT, "row count");
// Adding or removing a row stops compilation until this number follows.
static_assert(GUTL_MSG_COUNT == 39, "the table holds 39 rows");

}  // namespace

extern "C" const MessageTableRecord _gutl_gutl_msg_table = {"gutl_lib", "gutl", 1, GUTL_MSG_COUNT,
                                                             kTexts, kNumbers};
