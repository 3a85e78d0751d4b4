// GuTest: the base of libvelogu's tests: the stand-ins' reset, live counts
// and misuse checks, with the library's process-wide state (the exported
// traced list, the help root) put back around each test.
#pragma once

#include "gu.h"
#include "sim_test_fixture.h"

inline void gu_test_reset() {
  gu_num_traced_blocks = 0;
  gu_traced_block = nullptr;
  gu_set_help_root(nullptr);
}

using GuTest = sim_test::ModuleFixture<gu_test_reset>;
