// The message tables of libvelogcl, made from their rows (gcl_msg.def,
// gcl_string_msg.def).
#include "gcl_msg_tables.h"

namespace {

const char *const kGclTexts[] = {
#define MSG MSGTABLE_TEXT
#include "gcl_msg.def"
#undef MSG
};
const uint16_t kGclNumbers[] = {
#define MSG MSGTABLE_NUMBER
#include "gcl_msg.def"
#undef MSG
};
MSGTABLE_CHECK(kGclTexts, kGclNumbers, GCL_MSG_COUNT);

const char *const kStringTexts[] = {
#define MSG MSGTABLE_TEXT
#include "gcl_string_msg.def"
#undef MSG
};
const uint16_t kStringNumbers[] = {
#define MSG MSGTABLE_NUMBER
#include "gcl_string_msg.def"
#undef MSG
};
MSGTABLE_CHECK(kStringTexts, kStringNumbers, GCL_STRING_MSG_COUNT);

}  // namespace

extern "C" {
const MessageTableRecord _gcl_gcl_msg_table = {"gcl_libobj", "gcl", 1, GCL_MSG_COUNT, kGclTexts,
                                               kGclNumbers};
const MessageTableRecord _gcl_string_gcl_msg_table = {"gcl_libobj", "gcl", 2, GCL_STRING_MSG_COUNT,
                                                      kStringTexts, kStringNumbers};
}
