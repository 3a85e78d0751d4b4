// Sets an environment variable for one scope and restores it afterwards.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace velo_test {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    Set(value);
  }
  ~ScopedEnv() { Set(had_ ? old_.c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const char* value) {
    if (value)
      setenv(name_.c_str(), value, 1);
    else
      unsetenv(name_.c_str());
    tzset();  // TZ changes reach the reentrant time functions only through tzset
  }
  std::string name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace velo_test
