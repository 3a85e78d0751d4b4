#include "support/locale.h"

#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "support/process.h"

#ifndef VELO_TEST_LOCALE_DIR
#define VELO_TEST_LOCALE_DIR "test-locales-built"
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
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path dir = VELO_TEST_LOCALE_DIR;
  const fs::path target = dir / name;
  if (fs::is_directory(target, error)) return dir.string();
  fs::create_directories(dir, error);
  std::string work = (dir / ".build.XXXXXX").string();
  if (mkdtemp(&work[0]) == nullptr) return "";
  const fs::path built = fs::path(work) / name;
  RunOptions options;
  options.timeout_ms = 120000;
  run_program("/usr/bin/localedef", {"-c", "-i", input, "-f", charmap, built.string()}, options);
  // Another test may have put its copy in place meanwhile: either will do.
  if (fs::is_directory(built, error)) fs::rename(built, target, error);
  fs::remove_all(work, error);
  return fs::is_directory(target, error) ? dir.string() : "";
}

}  // namespace velo_test
