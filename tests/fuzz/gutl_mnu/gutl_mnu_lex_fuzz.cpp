// The token stream of any bytes: codes are tokens or their own characters,
// value-bearing tokens carry a text, and line numbers never go back.
#include <stddef.h>
#include <stdint.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "g_mnugram.h"
#include "gutl.h"
#include "gutl_test_hooks.h"
#include "imsg.h"

namespace {
int discard(void *, const char *) { return 0; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 16 * 1024) return 0;
  static bool init = [] {
    std::setlocale(LC_ALL, "C.UTF-8");
    imsg_window_t quiet = {discard, nullptr};
    imsg_use_window(&quiet);
    return true;
  }();
  (void)init;
  std::string text(reinterpret_cast<const char *>(data), size);
  g_mnulex_buffer = &text[0];
  g_mnulex_buffer_pos = 0;
  mnu_yylineno = 1;
  mnu_yy_ifdef_depth = 0;
  mnu_yy_skip_tokens = 0;
  mnu_yyin_name = "fuzz.grp";
  gutl_lexer_init();
  int line = 1;
  for (size_t n = 0; n <= size + 1; ++n) {
    int code = mnu_yylex();
    if (code == 0) break;
    if (mnu_yylineno < line) std::abort();
    line = mnu_yylineno;
    if (code >= MNU_STRING && code <= MNU_MNEMONIC) {
      if (!mnu_yylval.text) std::abort();
      gu_free(mnu_yylval.text);
    } else if (code > MNU_EOL || (code < 256 && !std::strchr("%*:{},", code))) {
      std::abort();
    }
    if (mnu_yy_ifdef_depth < 0 || mnu_yy_ifdef_depth > 15) std::abort();
  }
  if (mnu_yylex() != 0) std::abort();  // ends within size + 2 tokens
  g_mnulex_buffer = nullptr;
  gutl_lexer_cleanup();
  return 0;
}
