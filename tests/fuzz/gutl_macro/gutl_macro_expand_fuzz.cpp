// Macro expansion of any text with routines that echo, answer %SELECTION
// with two words, rescan, fail or raise: no fault, no leak, and the inhibit
// level back at zero whichever way an expansion ends.
#include <stddef.h>
#include <stdint.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "gutl.h"
#include "imsg.h"
#include "pfm.h"

namespace {

int discard(void *, const char *) { return 0; }

int echo(const char *, void *, int, const char *, const char *args, char **result) {
  *result = gu_strdup(args);
  return 0;
}
int words(const char *, void *, int, const char *, const char *, char **result) {
  *result = gu_strdup("'a b' c\\ d e");
  return 0;
}
int fail(const char *, void *, int, const char *, const char *, char **result) {
  *result = gu_strdup("x");
  return 5;
}
int raise(const char *, void *, int, const char *, const char *, char **) { pfm_raise(3); }
int redirect(const char *, void *, int, const char *, const char *args, char **result, void *,
             void *) {
  *result = gu_strdup(args);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;  // rescans are bounded by the nesting limit
  static bool init = [] {
    std::setlocale(LC_ALL, "C.UTF-8");
    imsg_window_t quiet = {discard, nullptr};
    imsg_use_window(&quiet);
    gutl_macro_reg_macro("%ECHO", 0, echo, nullptr, "echo", 0);
    gutl_macro_reg_macro("%UP", 0, echo, nullptr, nullptr, 0);
    gutl_macro_reg_macro("%SELECTION", 0, words, nullptr, nullptr, 0);
    gutl_macro_reg_macro_rescan("%RESCAN", 0, echo, nullptr, nullptr, 0);
    gutl_macro_reg_macro("%FAIL", 0, fail, nullptr, nullptr, 0);
    gutl_macro_reg_macro("%RAISE", 0, raise, nullptr, nullptr, 0);
    gutl_macro_reg_macro_redirect("%IO", redirect, nullptr, 0);
    gutl_macro_reg_macro_int("%EXT", 2, nullptr, "cmd", nullptr, nullptr, 0, 0);
    return true;
  }();
  (void)init;
  std::string text(reinterpret_cast<const char *>(data), size);
  char *result = nullptr;
  try {
    if (gutl_macro_str_expand(text.c_str(), nullptr, &result, nullptr, nullptr) == 0) {
      if (!result) std::abort();
      gu_free(result);
    } else if (result) {
      std::abort();
    }
  } catch (const pfm_unwind &u) {
    if (u.status != 3 || result) std::abort();
  }
  if (pfm_inhibit_level() != 0) std::abort();
  return 0;
}
