// Positions of _gutl_gutl_msg_table, generated from its row list
// (gutl_msg_table.def).
#pragma once

#include "gutl.h"

enum GutlMsgPosition {
#define GUTL_MSG_ROW(name, number, text) name,
#include "gutl_msg_table.def"
#undef GUTL_MSG_ROW
  GUTL_MSG_COUNT
};

// Spot checks that the rows stayed in their places.
static_assert(GUTL_MSG_PARSE_ERROR == 0 && GUTL_MSG_ROOT_SHADOWED == 14 &&
                  GUTL_MSG_UNDEFINED_MACRO == 15 && GUTL_MSG_NESTED_TOO_DEEP == 21 &&
                  GUTL_MSG_PREF_WRITE == 29 && GUTL_MSG_PREF_PARSE == 30 &&
                  GUTL_MSG_UNUSED_32 == 32 && GUTL_MSG_BAD_MULTIBYTE == 35 &&
                  GUTL_MSG_PREF_READ == 36 && GUTL_MSG_HOME_LOOKUP == 37,
              "_gutl_gutl_msg_table rows moved");
