// ZEP_COOP_SET on any value (the second line; none leaves it unset), with
// the class on the first: the class property's name is the set (DEF_COOP
// when unset), the host id and the class, cut to 100 characters, and the
// set is read once per process.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../fuzz_quiet.h"
#include "coop/coop_internal.h"
#include "env_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool ready = [] {
    setenv("SYSUTL_HOSTID", "0x2a", 1);
    fuzz_quiet::messages();
    return true;
  }();
  (void)ready;
  if (size > 4096) return 0;
  CoopResetForTests();  // forget the set read for the last input
  std::vector<std::string> values = set_from_lines(data, size, {"", "ZEP_COOP_SET"});
  const std::string &app_class = values[0];
  std::string expected =
      (values.size() > 1 ? values[1] : std::string("DEF_COOP")) + ".0x2a.0:" + app_class;
  expected.resize(std::min<size_t>(expected.size(), 100));
  if (CoopMakePropName(app_class.c_str()) != expected) __builtin_trap();
  setenv("ZEP_COOP_SET", "Later", 1);
  if (CoopMakePropName(app_class.c_str()) != expected) __builtin_trap();
  CoopResetForTests();
  return 0;
}
