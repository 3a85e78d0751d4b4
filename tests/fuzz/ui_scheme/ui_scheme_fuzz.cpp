// Scheme files: any bytes, read as a palette and a main file of one load,
// must give a database without reading or writing out of bounds.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <X11/Xresource.h>

#include "scheme/ui_scheme_internal.h"

// libX11's quark lookup compares a new name with a stored one of the same
// hash by memcmp over the new name's length; the two always differ within the
// shorter one, but a strict check flags the full-length read past a stored
// name at the end of its pool. Check memcmp up to the first difference.
extern "C" const char *__asan_default_options() { return "strict_memcmp=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 64 * 1024) return 0;  // bounds the work per input
  static bool init = (XrmInitialize(), true);
  (void)init;
  uiSchemeResetForTests();
  uiSchemeBeginLoad();
  // The same bytes twice, so definitions and an open #ifdef carry over.
  for (int pass = 0; pass < 2; pass++) {
    FILE *f = fmemopen(const_cast<uint8_t *>(data), size, "r");
    if (f == nullptr) break;  // fmemopen refuses size 0 on some C libraries
    uiSchemeReadFile(f, pass == 0 ? "Demo" : nullptr);
    fclose(f);
  }
  XrmDatabase db = uiSchemeEndLoad();
  if (db != nullptr) XrmDestroyDatabase(db);
  return 0;
}
