// Message table of the prompt dialogs: titles and button labels, so the
// message layer can translate them.
#include "motif_prompt.h"

namespace {
const char *const kTexts[] = {"Tarsel Prompt", "Yes", "No", "Abort", "Proceed", "Ok"};
const uint16_t kNumbers[] = {1, 2, 3, 4, 5, 6};
}  // namespace

const MessageTableRecord _motif_motif_msg_table = {
    "motif_lib", "motif", 2, 6, kTexts, kNumbers};
