// BITMAP_PATH and ICON_PATH on any value: the first line is BITMAP_PATH,
// the second ICON_PATH. The lists are walked from a small tree of the
// target's own; values that could leave it (a '/' or "..") are skipped.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "../fuzz_scratch.h"
#include "env_lines.h"
#include "imsg.h"
#include "ui_icon.h"
#include "icon/ui_icon_internal.h"

namespace {

int discard(void *, const char *) { return 0; }

void put(const char *path, const char *text) {
  if (FILE *f = std::fopen(path, "w")) {
    std::fputs(text, f);
    std::fclose(f);
  }
}

void setup() {
  const char *dir = fuzz_scratch::dir().c_str();
  if (chdir(dir) != 0) __builtin_trap();
  mkdir("b", 0755);
  mkdir("i", 0755);
  put("b/folder.16", "");
  put("b/Folder.32", "");
  put("i/tools.icon", "folder : -icon folder;\nfile: -icon file -selected file_a;\n");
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
  set_from_lines(data, size, {"BITMAP_PATH", "ICON_PATH"});
  uiIconResetForTests();
  uiIconInitialize();
  check_internal_bitmap_cache(nullptr, "folder", 32, 0, 0, nullptr);
  uiIconResetForTests();
  return 0;
}
