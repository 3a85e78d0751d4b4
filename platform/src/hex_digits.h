// Hex digits of the stand-ins' own text forms (ids, opaque values).
#pragma once

namespace velo_hex {

constexpr char kDigits[] = "0123456789abcdef";

// The value of a hex digit of either case; -1 for any other character.
inline int digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace velo_hex
