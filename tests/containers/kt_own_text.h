// Own: takes a new text (freed with delete[], which ASan checks for the
// pairing) and answers its contents, "<null>" for none.
#pragma once

#include <memory>
#include <string>

inline std::string Own(char* text) {
  std::unique_ptr<char[]> owned(text);
  return text ? std::string(text) : std::string("<null>");
}
