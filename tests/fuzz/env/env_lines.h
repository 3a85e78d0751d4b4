// The fuzz input as the values of several settings: one line each, in
// order; a missing line leaves its setting unset. An empty name takes its
// line as a value only, so that the settings after it can be left unset.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

inline std::vector<std::string> set_from_lines(const uint8_t *data, size_t size,
                                               std::initializer_list<const char *> names) {
  std::string input(reinterpret_cast<const char *>(data), size);
  input.resize(input.find('\0') == std::string::npos ? input.size() : input.find('\0'));
  std::vector<std::string> values;
  size_t at = 0;
  for (const char *name : names) {
    if (at > input.size()) {
      if (*name) unsetenv(name);
      continue;
    }
    size_t nl = input.find('\n', at);
    if (nl == std::string::npos) nl = input.size();
    values.push_back(input.substr(at, nl - at));
    if (*name) setenv(name, values.back().c_str(), 1);
    at = nl + 1;
  }
  return values;
}
