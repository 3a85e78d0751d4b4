// querant's message table, made from its rows in prompt_msg.def.
#include "querant.h"

namespace {

#define MSGTABLE_FILE "prompt_msg.def"
#define MSGTABLE_TEXTS kTexts
#define MSGTABLE_NUMBERS kNumbers
#define MSGTABLE_COUNT PROMPT_MSG_COUNT
#include "msgtable_arrays.h"

}  // namespace

extern "C" const MessageTableRecord _prompt_prompt_msg_table = {
    "prompt_bin", "querant", 113, PROMPT_MSG_COUNT, kTexts, kNumbers};
