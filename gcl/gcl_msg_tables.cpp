// The message tables of libvelogcl, in catalogue order.
#include "gcl_msg_tables.h"

namespace {

const char *const kGclTexts[] = {
    "Not yet implemented.\n",
    "Unexpected error.\n",
    "Assertion failure.\n",
    "GCL_Status class usage error occurred.\nFile: %s Line: %d\nReason: %s\n",
};
const uint16_t kGclNumbers[] = {1, 2, 3, 4};

const char *const kStringTexts[] = {
    "Out of range error. Index = %d, String Length = %d\n",
};
const uint16_t kStringNumbers[] = {1};

}  // namespace

extern "C" {
const MessageTableRecord _gcl_gcl_msg_table = {"gcl_libobj", "gcl", 1, 4, kGclTexts, kGclNumbers};
const MessageTableRecord _gcl_string_gcl_msg_table = {"gcl_libobj", "gcl", 2, 1, kStringTexts,
                                                      kStringNumbers};
}
