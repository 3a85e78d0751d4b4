// Skipping a test for what the machine lacks, named from one table
// (skip_reasons.def) that the test command also reads.
#pragma once

#include <gtest/gtest.h>

namespace velo_test {

enum class Lacks {
#define VELO_SKIP_REASON(name, text) name,
#include "support/skip_reasons.def"
#undef VELO_SKIP_REASON
};

inline const char *lacks_text(Lacks what) {
  static const char *const texts[] = {
#define VELO_SKIP_REASON(name, text) text,
#include "support/skip_reasons.def"
#undef VELO_SKIP_REASON
  };
  return texts[static_cast<int>(what)];
}

}  // namespace velo_test

// VELO_SKIP(need) << detail: skips the test with "<the need's text>: <detail>".
#define VELO_SKIP(need) GTEST_SKIP() << ::velo_test::lacks_text(::velo_test::Lacks::need) << ": "
