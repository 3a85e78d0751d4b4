/* The public headers compile as C and their records keep their layout. */
#include <stddef.h>

#include "gu.h"
#include "gutl.h"

/* Checks at compile time the record layouts that C code sees, and offers a probe that returns 1
   only if a few library calls give the expected results when made from C. */
_Static_assert(sizeof(gu_block_header) == 8, "gu_block_header is eight bytes");
_Static_assert(offsetof(pref_item, value) == 16 && offsetof(pref_item, pending) == 20,
               "pref_item layout");
_Static_assert(offsetof(pref_class, items) == 16, "pref_class layout");

int velo_gutl_c_probe(void) {
  int value = 0;
  char buffer[16];
  char *copy = gu_strdup("C");
  /* Worked out before gu_free, because it still reads copy. */
  int ok = translate_preference_value("On", &value) && value == 1 &&
           pref_convert_to_str(0, buffer) == 1 && copy[0] == 'C' && gu_get_ref_count(copy) == 1;
  gu_free(copy);
  return ok;
}
