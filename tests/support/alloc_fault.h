// Fails a program's allocations on a countdown: every allocation through
// the global operator new (a table's hash block, a list's node, a record a
// copy makes), not only those of a test's own item types. Its unit
// replaces the global operator new, so it is linked only into the programs
// that name it among their sources (support/alloc_fault.cpp).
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
