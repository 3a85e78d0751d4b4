// Assigns an object to itself through its operator=, as `x = x;` does,
// without the compilers' warning about an explicit self-assignment.
#pragma once

namespace velo_test {

template <class T>
void assign_to_itself(T& x) {
  T& same = x;
  x = same;
}

}  // namespace velo_test
