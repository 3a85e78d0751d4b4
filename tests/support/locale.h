// Locales for tests: one chosen for a scope, and locales the system lacks
// built once into a folder of the build trees (VELO_TEST_LOCALE_DIR).
#pragma once

#include <memory>
#include <string>

#include "support/scoped_env.h"

namespace velo_test {

// Sets LC_ALL to `name` for one scope and puts the locale before it back.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char *name);
  // A locale the system may lack: built from the locale source `input` and
  // the character map `charmap` (BuiltLocale) and found through LOCPATH,
  // which is set for the scope.
  ScopedLocale(const char *name, const char *input, const char *charmap);
  ~ScopedLocale();
  ScopedLocale(const ScopedLocale &) = delete;
  ScopedLocale &operator=(const ScopedLocale &) = delete;
  bool ok() const { return ok_; }  // the C library took the locale

 private:
  std::unique_ptr<ScopedEnv> locpath_;  // put back after the locale
  std::string old_;
  bool ok_ = false;
};

// The directory to name in LOCPATH for the locale `name`, which localedef
// builds from the locale source `input` and the character map `charmap`
// the first time any test or fuzz target asks for it, into the folder
// VELO_TEST_LOCALE_DIR: the build tree's own, or one that the test
// command's two builds share (tests/support/build_locale.sh: once, however
// many ask at the same time).
// Named without the links on the way to it. Empty when it cannot be built,
// or when another account owns the directory or a folder above it, or may
// write into one.
std::string BuiltLocale(const std::string &name, const std::string &input,
                        const std::string &charmap);

// Why BuiltLocale gave no directory for the locale `name`: what a skip says.
std::string LocaleLacking(const std::string &name);

}  // namespace velo_test
