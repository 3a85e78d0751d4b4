#include "support/locale.h"

#include <clocale>

#include "support/process.h"

#ifndef VELO_TEST_LOCALE_DIR
#define VELO_TEST_LOCALE_DIR "test-locales"
#endif
#ifndef VELO_TEST_LOCALE_SCRIPT
#define VELO_TEST_LOCALE_SCRIPT "tests/support/build_locale.sh"
#endif

namespace velo_test {

ScopedLocale::ScopedLocale(const char *name) {
  const char *old = std::setlocale(LC_ALL, nullptr);
  old_ = old != nullptr ? old : "C";
  ok_ = std::setlocale(LC_ALL, name) != nullptr;
}

ScopedLocale::ScopedLocale(const char *name, const char *input, const char *charmap) {
  const char *old = std::setlocale(LC_ALL, nullptr);
  old_ = old != nullptr ? old : "C";
  std::string dir = BuiltLocale(name, input, charmap);
  if (dir.empty()) return;
  locpath_ = std::make_unique<ScopedEnv>("LOCPATH", dir.c_str());
  ok_ = std::setlocale(LC_ALL, name) != nullptr;
}

ScopedLocale::~ScopedLocale() { std::setlocale(LC_ALL, old_.c_str()); }

std::string BuiltLocale(const std::string &name, const std::string &input,
                        const std::string &charmap) {
  const std::string dir = VELO_TEST_LOCALE_DIR;
  // Asked each time, even when the locale is there: the script also checks
  // that no other account could have put it there.
  RunOptions options;
  options.timeout_ms = 120000;
  RunResult r =
      run_program("/bin/sh", {VELO_TEST_LOCALE_SCRIPT, dir, name, input, charmap}, options);
  // The folder it checked, named without the links on the way to it.
  if (r.status != 0 || r.out.empty() || r.out.back() != '\n') return "";
  return r.out.substr(0, r.out.size() - 1);
}

std::string LocaleLacking(const std::string &name) {
  return "localedef cannot build " + name +
         ", or another account owns the tests' locale folder or a folder above it, or may write "
         "into one";
}

}  // namespace velo_test
