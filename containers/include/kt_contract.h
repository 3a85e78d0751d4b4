// The one contract check of the container library and its templates.
//
// A guarded operation whose precondition does not hold must still stay
// memory-safe: it tests the condition and takes its defined refusal path
// (return a sentinel, do nothing, answer -1, ...). The shipped build takes
// that path silently, with no output and no status change. A checked build
// (compiled with KT_CHECKED=1, for tests and debugging) reports what and
// where on the standard error stream and aborts instead.
//
//   if (!KT_HOLDS(i < n, "KT_TDynamic::operator[]", KT_kInvalidIndex))
//     return Sentinel();
#pragma once

#include "velokrand_export.h"

#include "kt_xexception.h"

#ifndef KT_CHECKED
#define KT_CHECKED 0
#endif

// Prints the broken contract and aborts. Reached only from checked builds.
[[noreturn]] VELO_KRAND_EXPORT void KT_ContractBroken(const char* condition, const char* who,
                                                      const char* what, const char* file, int line);

#if KT_CHECKED
#define KT_HOLDS(cond, who, what) \
  ((cond) ? true : (KT_ContractBroken(#cond, (who), (what), __FILE__, __LINE__), false))
#else
#define KT_HOLDS(cond, who, what) (static_cast<bool>(cond))
#endif
