// GRP_PATH on any value: the menu files of the listed places are read. The
// list is walked from a small tree of the target's own; values that could
// leave it (a '/' or "..") are skipped.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "../fuzz_scratch.h"
#include "env_lines.h"
#include "gutl.h"
#include "gutl_test_hooks.h"
#include "imsg.h"

namespace {

int discard(void *, const char *) { return 0; }

void setup() {
  const char *dir = fuzz_scratch::dir().c_str();
  if (chdir(dir) != 0) __builtin_trap();
  mkdir("m", 0755);
  mkdir("n", 0755);
  if (FILE *f = std::fopen("m/tools.grp", "w")) {
    std::fputs("RootMenu \"Tools\" _T\n{\n    \"Check Out\" _O f.exec \"checkout\"\n}\n", f);
    std::fclose(f);
  }
  if (FILE *f = std::fopen("n/tools.grp", "w")) {
    std::fputs("RootMenu \"Tools\" _T\n{\n    \"Check In\" _I f.exec \"checkin\"\n}\n", f);
    std::fclose(f);
  }
  static imsg_window_t window = {discard, nullptr};
  imsg_use_window(&window);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool ready = (setup(), true);
  (void)ready;
  if (size > 4096) return 0;
  std::string text(reinterpret_cast<const char *>(data), size);
  if (text.find('/') != std::string::npos || text.find("..") != std::string::npos) return 0;
  set_from_lines(data, size, {"GRP_PATH"});
  gutl_test_mnu_reset();
  gutl_mnu_get_menu_defs();
  gutl_test_mnu_reset();
  return 0;
}
