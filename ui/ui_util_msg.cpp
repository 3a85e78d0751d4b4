// Message table of the uiUtl services, made from its rows (ui_util_msg.def).
#include "ui_util_msg.h"

namespace {

#define MSGTABLE_FILE "ui_util_msg.def"
#define MSGTABLE_TEXTS kTexts
#define MSGTABLE_NUMBERS kNumbers
#define MSGTABLE_COUNT UIUTL_MSG_COUNT
#include "msgtable_arrays.h"

}  // namespace

extern "C" const MessageTableRecord _uiUtl_ui_msg_table = {
    "ui_lib", "ui/uiUtl", 112, UIUTL_MSG_COUNT, kTexts, kNumbers};
