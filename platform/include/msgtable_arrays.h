/* Defines the texts and numbers arrays of one message table from its rows
 * (see msgtable.h). Before each inclusion define
 *   MSGTABLE_FILE     the definition file, as a string: "coop_msg.def"
 *   MSGTABLE_TEXTS    the name of the texts array
 *   MSGTABLE_NUMBERS  the name of the numbers array
 *   MSGTABLE_COUNT    the count constant of the positions
 * The arrays have internal linkage; the names are undefined again after.
 * Without MSGTABLE_FILE it defines nothing. */
#include "msgtable.h"

#ifdef MSGTABLE_FILE

static const char *const MSGTABLE_TEXTS[] = {
#define MSG MSGTABLE_TEXT
#include MSGTABLE_FILE
#undef MSG
};
static const uint16_t MSGTABLE_NUMBERS[] = {
#define MSG MSGTABLE_NUMBER
#include MSGTABLE_FILE
#undef MSG
};
MSGTABLE_CHECK(MSGTABLE_TEXTS, MSGTABLE_NUMBERS, MSGTABLE_COUNT);

#undef MSGTABLE_FILE
#undef MSGTABLE_TEXTS
#undef MSGTABLE_NUMBERS
#undef MSGTABLE_COUNT
#endif
