// The message tables of libvelogcl, made from their rows (gcl_msg.def,
// gcl_string_msg.def).
#include "gcl_msg_tables.h"

namespace {

// Builds two message tables by including msgtable_arrays.h twice, each time with macros that give
// the row file, the array names and the count.
#define MSGTABLE_FILE "gcl_msg.def"
#define MSGTABLE_TEXTS kGclTexts
#define MSGTABLE_NUMBERS kGclNumbers
#define MSGTABLE_COUNT GCL_MSG_COUNT
#include "msgtable_arrays.h"

#define MSGTABLE_FILE "gcl_string_msg.def"
#define MSGTABLE_TEXTS kStringTexts
#define MSGTABLE_NUMBERS kStringNumbers
#define MSGTABLE_COUNT GCL_STRING_MSG_COUNT
#include "msgtable_arrays.h"

}  // namespace

extern "C" {
// The count and both arrays must be those named for the same row file above, or texts and numbers
// would not belong together.
const MessageTableRecord _gcl_gcl_msg_table = {"gcl_libobj", "gcl", 1, GCL_MSG_COUNT, kGclTexts,
                                               kGclNumbers};
const MessageTableRecord _gcl_string_gcl_msg_table = {"gcl_libobj", "gcl", 2, GCL_STRING_MSG_COUNT,
                                                      kStringTexts, kStringNumbers};
}
