// Message table of the prompt dialogs, made from its rows (motif_msg.def).
#include "motif_prompt.h"

namespace {
const char *const kTexts[] = {
#define MSG MSGTABLE_TEXT
#include "motif_msg.def"
#undef MSG
};
const uint16_t kNumbers[] = {
#define MSG MSGTABLE_NUMBER
#include "motif_msg.def"
#undef MSG
};
MSGTABLE_CHECK(kTexts, kNumbers, MOTIF_MSG_COUNT);
}  // namespace

const MessageTableRecord _motif_motif_msg_table = {
    "motif_lib", "motif", 2, MOTIF_MSG_COUNT, kTexts, kNumbers};
