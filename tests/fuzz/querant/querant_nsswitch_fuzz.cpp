// Fuzzes the reading of nsswitch.conf that decides whether a group's
// members can all be listed: whatever the text holds, a line naming a
// directory service for passwd after it is never read as local files.
#include <cstdint>
#include <string>

#include "front_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1u << 16)) return 0;
  std::string text(reinterpret_cast<const char *>(data), size);
  front_module::lists_every_account(text);
  if (front_module::lists_every_account(text + "\npasswd: files sss\n")) __builtin_trap();
  return 0;
}
