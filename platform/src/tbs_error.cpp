// Status codes from system error numbers, and the texts of codes.
#include <cstdio>
#include <cstring>

#include "sim_probe.h"
#include "tbs.h"

extern "C" int tbs_errno2status(int error_number) {
  return error_number == 0 ? 0 : TBS_ERRNO_BASE + error_number;
}

extern "C" const char* tbs_strerror(int code) {
  switch (code) {
    case 0: return "success";
    case TBS_E_FAILED: return "operation failed";
    case TBS_E_NOT_FOUND: return "not found";
    case TBS_E_NOT_A_VIEW: return "not a view";
    case TBS_E_TRY_AGAIN: return "resource busy, try again";
    case TBS_E_NOT_SUPPORTED: return "not supported";
    case TBS_E_PERMISSION_DENIED: return "permission denied";
    case TBS_E_DUPLICATE: return "duplicate entry";
    case sim_test::kPlannedFailure: return "planned failure";
    default: break;
  }
  // Mapped system errors: 4000 + errno, below the next thousand.
  if (code > TBS_ERRNO_BASE && code < TBS_ERRNO_BASE + 1000) return strerror(code - TBS_ERRNO_BASE);
  static char unknown[40];
  snprintf(unknown, sizeof unknown, "unknown error %d", code);
  return unknown;
}
