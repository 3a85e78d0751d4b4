// Message table of the uiUtl services, made from its rows (ui_util_msg.def).
#include "ui_util_msg.h"

namespace {

const char *const kTexts[] = {
#define MSG MSGTABLE_TEXT
#include "ui_util_msg.def"
#undef MSG
};
const uint16_t kNumbers[] = {
#define MSG MSGTABLE_NUMBER
#include "ui_util_msg.def"
#undef MSG
};
MSGTABLE_CHECK(kTexts, kNumbers, UIUTL_MSG_COUNT);

}  // namespace

extern "C" const MessageTableRecord _uiUtl_ui_msg_table = {
    "ui_lib", "ui/uiUtl", 112, UIUTL_MSG_COUNT, kTexts, kNumbers};
