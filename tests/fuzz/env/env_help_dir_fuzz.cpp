// VELO_HOME and VELOHELPOVERRIDE on any value, one line each (no second
// line leaves the override unset): the help directory is the override
// exactly when it is set (even empty), else the product directory below the
// install root; no product directory outgrows the callers' buffers, and a
// root that is empty or over-long gives way to the installed one.
#include <cstdint>
#include <cstring>
#include <string>

#include "../fuzz_quiet.h"
#include "env_lines.h"
#include "gu.h"
#include "sim_test_dirs.h"
#include "tbs.h"

namespace {

std::string trimmed(std::string home) {
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home == "/" ? "" : home;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_quiet::messages();  // the warning of an over-long root
  if (size > 4096) return 0;
  std::vector<std::string> values = set_from_lines(data, size, {"VELO_HOME", "VELOHELPOVERRIDE"});
  gu_set_help_root(nullptr);
  char product[TBS_PRODUCT_DIR_MAX];
  tbs_product_dir(product, "");
  std::string dir = gu_get_dir("doc/help/");
  std::string applet = gu_get_applet_help_dir("tool");
  std::string expected = values.size() < 2 ? std::string(product) + "doc/help/" : values[1];
  if (dir != expected || applet != expected + "tool") __builtin_trap();

  char buffer[TBS_PRODUCT_DIR_MAX];
  for (const char *tail : {"", "%L/%T/%N%S", "/bitmaps"})
    if (std::strlen(tbs_product_ui_config_dir(buffer, tail)) >= TBS_PRODUCT_DIR_MAX)
      __builtin_trap();
  std::string tool = tbs_product_tool_dir(buffer);
  if (tool.size() < 4 || tool.compare(tool.size() - 4, 4, "/bin") != 0) __builtin_trap();
  const std::string &home = values[0];
  bool taken = !home.empty() && home.size() <= TBS_VELO_HOME_MAX;
  if (tool != trimmed(taken ? home : sim_test::default_install_root()) + "/bin") __builtin_trap();
  return 0;
}
