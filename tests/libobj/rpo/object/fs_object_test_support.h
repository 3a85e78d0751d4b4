// Helpers of the file-system object tests: the world of the open VOB
// "/vobs/a" of the default region, a view "v1" whose root lies in the test's
// temporary directory, and a file element "/vobs/a/f.c" with three versions
// on its main branch.
#pragma once

#include <string>

#include "libobj/rpo/vob/vob_test_support.h"

namespace fs_test {

using namespace vob_test;

inline rpo_test::WorldOptions element_world() {
  return rpo_test::open_vob().view("v1").element("/vobs/a/f.c", false, 3);
}

}  // namespace fs_test
