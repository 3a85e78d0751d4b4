// The sanitizer's allocator is this program's own: a block made by new[]
// and freed by delete is reported. A program that replaced the global
// operator new (as the failure sweeps' programs do, support/alloc_fault.h)
// would have lost that check, and every other with it. Linked into the
// programs named by velo_allocator_check; it tests something only in the
// sanitizer build, where the mismatch is caught rather than undefined.
#include <gtest/gtest.h>

#include <string>

#include "support/sanitized.h"

#if VELO_TEST_SANITIZED

#include "support/child_process.h"

namespace {

// Made and freed out of the compiler's sight, so that it neither warns of
// the pair nor drops it.
int* (*volatile make_array)() = [] { return new int[4]; };
void (*volatile free_one)(int*) = [](int* block) { delete block; };

TEST(SanitizerAllocator, ANewArrayFreedByDeleteIsReported) {
  const velo_test::ChildResult child = velo_test::run_in_child([] { free_one(make_array()); });
  EXPECT_NE(child.exit_code, 0);
  EXPECT_NE(child.err.find("alloc-dealloc-mismatch (operator new [] vs operator delete)"),
            std::string::npos)
      << child.err;
}

}  // namespace

#endif
