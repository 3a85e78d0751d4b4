// A menu-definition file of any bytes is parsed as the loader parses one,
// under C.UTF-8 or GB18030 (when that locale is installed) by the first
// byte; every record is freed afterwards, so a leak or an overrun shows.
#include <stddef.h>
#include <stdint.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "gutl.h"
#include "gutl_test_hooks.h"
#include "imsg.h"

namespace {

int discard(void *, const char *) { return 0; }

void check(const gutl_menu_def *roots) {
  for (const gutl_menu_def *r = roots; r; r = r->next_root) {
    if (!r->root || !r->name) std::abort();
    for (const gutl_menu_def *m = r; m; m = m->next)
      for (const gutl_menu_item *i = m->items; i; i = i->next)
        if (!i->label || !i->functions || (i->highest != -1 && i->highest < i->lowest)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 16 * 1024) return 0;  // bounds the work per input
  static bool init = [] {
    imsg_window_t quiet = {discard, nullptr};
    imsg_use_window(&quiet);
    return true;
  }();
  (void)init;
  bool gb = size > 0 && (data[0] & 1) && std::setlocale(LC_ALL, "zh_CN.GB18030");
  if (!gb) std::setlocale(LC_ALL, "C.UTF-8");
  std::string text(reinterpret_cast<const char *>(data), size);
  gutl_test_mnu_parse_text(text.c_str(), "/fuzz/input.grp");
  gutl_test_mnu_parse_text(text.c_str(), "/fuzz/input.grp");  // a second file, same name
  check(gutl_test_mnu_kept());
  gutl_test_mnu_reset();
  return 0;
}
