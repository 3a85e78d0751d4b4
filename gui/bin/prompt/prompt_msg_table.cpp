// querant's message table, made from its rows in prompt_msg.def.
#include "querant.h"

namespace {

const char *const kTexts[] = {
#define MSG MSGTABLE_TEXT
#include "prompt_msg.def"
#undef MSG
};

const uint16_t kNumbers[] = {
#define MSG MSGTABLE_NUMBER
#include "prompt_msg.def"
#undef MSG
};

MSGTABLE_CHECK(kTexts, kNumbers, PROMPT_MSG_COUNT);

}  // namespace

extern "C" const MessageTableRecord _prompt_prompt_msg_table = {
    "prompt_bin", "querant", 113, PROMPT_MSG_COUNT, kTexts, kNumbers};
