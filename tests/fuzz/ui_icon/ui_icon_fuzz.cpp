// Icon-definition files: any bytes, scanned and parsed into a fresh registry,
// must neither read nor write out of bounds, nor leak, nor end the process;
// every type registered keeps attributes of the five kinds with words.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "imsg.h"
#include "icon/ui_icon_internal.h"

namespace {

int discard(void *, const char *) { return 0; }

void check_type(const char *name) {
  const UiIconType *t = uiIconLookupType(name);
  if (!t) return;
  for (const UiIconAttr *a = t->attributes; a; a = a->next)
    if (a->kind < UI_ICON_ATTR_ICON || a->kind > UI_ICON_ATTR_OVERLAY || !a->word) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 64 * 1024) return 0;  // bounds the work per input
  static bool init = [] {
    std::setlocale(LC_CTYPE, "C.UTF-8");  // multibyte decoding in play
    imsg_window_t quiet = {discard, nullptr};
    imsg_use_window(&quiet);
    return true;
  }();
  (void)init;
  uiIconResetForTests();
  if (uiIconCreateRegistry() != 0) return 0;
  // Once from a stream, once from memory: both inputs of the scanner.
  FILE *f = fmemopen(const_cast<uint8_t *>(data), size, "r");
  if (f) {
    uii_yyrestart(f);
    uii_yylineno = 1;
    int rc = uii_yyparse();
    if (rc < 0 || rc > 2) std::abort();
    uii_yyrestart(nullptr);
    fclose(f);
  }
  UII_YY_BUFFER_STATE b = uii_yy_scan_bytes(reinterpret_cast<const char *>(data), int(size));
  uii_yyparse();
  uii_yy_delete_buffer(b);
  // Names the corpus uses, and the first word of the input.
  for (const char *name : {"file", "directory", "t", "x", "default"}) check_type(name);
  std::string first(reinterpret_cast<const char *>(data), size);
  check_type(first.substr(0, first.find_first_of(" :;\n")).c_str());
  uiIconResetForTests();
  return 0;
}
