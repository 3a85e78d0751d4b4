// GCL_Assert: failed checks and unfinished code reported through the
// internal-error log.
#ifndef VELO_GCL_ASSERT_H
#define VELO_GCL_ASSERT_H

#include "velogcl_export.h"

class GCL_Status;

class VELO_GCL_EXPORT GCL_Assert {
 public:
  // Logs "Unexpected error." when cond is false; returns cond.
  static bool gcl_check(bool cond, const char* file, int line);
  // The same, and st set to 1001 (inside a redirect scope) when cond is false.
  static bool gcl_check(GCL_Status& st, bool cond, const char* file, int line);
  // Logs "Not yet implemented.".
  static void gcl_not_yet_implemented(const char* file, int line);
  static void gcl_not_yet_implemented(GCL_Status& st, const char* file, int line);
  // When cond is false: logs "Assertion failure." unless GCL_ASSERT_DONT_LOG
  // is set and not empty, then aborts unless GCL_ASSERT_CONTINUE is set and
  // not empty. Returns cond.
  static bool gcl_assert(bool cond, const char* file, int line);
};

#define GCL_CHECK(cond) GCL_Assert::gcl_check((cond), __FILE__, __LINE__)
#define GCL_ASSERT(cond) GCL_Assert::gcl_assert((cond), __FILE__, __LINE__)
#define GCL_NOT_YET_IMPLEMENTED() GCL_Assert::gcl_not_yet_implemented(__FILE__, __LINE__)

#endif
