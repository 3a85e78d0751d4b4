// Small text checks the tests share.
#pragma once

#include <string>

namespace velo_test {

inline bool ends_with(const std::string &text, const std::string &tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace velo_test
