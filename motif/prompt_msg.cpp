// Message table of the prompt dialogs, made from its rows (motif_msg.def).
#include "motif_prompt.h"

namespace {
#define MSGTABLE_FILE "motif_msg.def"
#define MSGTABLE_TEXTS kTexts
#define MSGTABLE_NUMBERS kNumbers
#define MSGTABLE_COUNT MOTIF_MSG_COUNT
#include "msgtable_arrays.h"
}  // namespace

const MessageTableRecord _motif_motif_msg_table = {
    "motif_lib", "motif", 2, MOTIF_MSG_COUNT, kTexts, kNumbers};
