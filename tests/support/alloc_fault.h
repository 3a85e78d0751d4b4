// Fails a program's allocations on a countdown: every allocation through
// the global operator new (a table's hash block, a list's node, a record a
// copy makes), not only those of a test's own item types, but for those of
// the outside libraries' stand-ins (C libraries in the system, whose
// failures their fault plan gives). Its unit replaces the global operator
// new, and with it the sanitizer's checks of new against delete, so it is
// linked only into the failure sweeps' own programs
// (support/alloc_fault.cpp, velo_alloc_fault).
#pragma once

#include <new>

namespace velo_test {

// The allocations still to succeed before one fails with std::bad_alloc;
// a negative count never fails, and a count that fired is left at -1, so
// that a caller sees it was reached.
int& allocation_countdown();

// Runs op with the allocations after the first k failing; whether op
// failed for it (a std::bad_alloc came out). The countdown is off again
// afterwards either way.
template <class Op>
bool fails_for_memory(int k, Op op) {
  allocation_countdown() = k;
  bool threw = false;
  try {
    op();
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  allocation_countdown() = -1;
  return threw;
}

}  // namespace velo_test
