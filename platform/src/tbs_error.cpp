// Status codes from system error numbers, and the texts of codes.
#include <cstdio>
#include <cstring>

#include "tbs.h"

extern "C" int tbs_errno2status(int error_number) {
  return error_number == 0 ? 0 : TBS_ERRNO_BASE + error_number;
}

extern "C" const char* tbs_strerror(int code) {
  switch (code) {
    case 0: return "success";
    case 1001: return "operation failed";
    case 1002: return "not found";
    case 1003: return "not a view";
    case 1026: return "resource busy, try again";
    case 1052: return "not supported";
    case 1063: return "permission denied";
    case 1067: return "duplicate entry";
    case 3001: return "planned failure";
    default: break;
  }
  // Mapped system errors: 4000 + errno, below the next thousand.
  if (code > TBS_ERRNO_BASE && code < TBS_ERRNO_BASE + 1000) return strerror(code - TBS_ERRNO_BASE);
  static char unknown[40];
  snprintf(unknown, sizeof unknown, "unknown error %d", code);
  return unknown;
}
