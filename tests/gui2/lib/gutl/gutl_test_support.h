// The base fixture and helpers of libvelogutl's tests: message rows as the
// library prints them, and a GB18030 locale built for the tests.
#pragma once

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "gutl.h"
#include "gutl_test_hooks.h"
#include "sim_test_fixture.h"
#include "support/locale.h"

namespace gutl_test {

// A row of _gutl_gutl_msg_table formatted with its arguments.
inline std::string row(int position, ...) {
  char text[8192];
  va_list ap;
  va_start(ap, position);
  vsnprintf(text, sizeof text, _gutl_gutl_msg_table.texts[position], ap);
  va_end(ap);
  return text;
}

// How the message layer shows an error or a warning row.
inline std::string error(const std::string &text) { return "velo: Error: " + text; }
inline std::string warning(const std::string &text) { return "velo: Warning: " + text; }

// The lowest descriptor an open would get now.
inline int next_descriptor() {
  int fd = dup(0);
  close(fd);
  return fd;
}

inline size_t count(const std::string &text, const std::string &part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A directory holding the locale zh_CN.GB18030 (empty when localedef cannot
// make it); select it with LOCPATH.
inline const std::string &gb18030_locpath() {
  static const std::string dir = velo_test::BuiltLocale("zh_CN.GB18030", "zh_CN", "GB18030");
  return dir;
}

}  // namespace gutl_test

// GutlTest: the base of libvelogutl's tests: the stand-ins' reset, live
// counts and misuse checks, with the library's process-wide macros, menus
// and preferences freed around each test.
inline void gutl_test_reset() {
  gutl_test_macro_reset();
  gutl_test_mnu_reset();
  gutl_test_pref_reset();
}

using GutlTest = sim_test::ModuleFixture<gutl_test_reset>;
