// tbs_view_root: where the views of this host are reached. The root is a
// setting of the stand-in (sim_test::set_view_root), by default below the
// install root.
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "sim_probe.h"
#include "sim_test_views.h"
#include "tbs.h"

namespace {

std::optional<std::string>& setting() {
  static auto* root = new std::optional<std::string>;  // outlives every unit's statics
  return *root;
}

struct ViewHooks {
  ViewHooks() { sim_probe::on_reset([] { setting().reset(); }); }
} view_hooks;

std::string root_path() {
  if (setting()) return *setting();
  char buf[TBS_PRODUCT_DIR_MAX];
  return tbs_product_dir(buf, TBS_VIEW_ROOT_TAIL);
}

}  // namespace

namespace sim_test {
void set_view_root(const std::optional<std::string>& path) { setting() = path; }
}  // namespace sim_test

extern "C" int tbs_view_root(char* buf, size_t len, const char* tag) {
  sim_probe::record(__func__, {sim_probe::arg(tag)});
  if (buf && len > 0) buf[0] = '\0';
  if (int code = sim_probe::fault(__func__)) return code;
  // An empty tag names no view: it has no directory of its own.
  if (!buf || (tag && !*tag)) return tbs_errno2status(EINVAL);
  std::string path = root_path();
  if (tag) {
    if (path.empty() || path.back() != '/') path += '/';
    path += tag;
  }
  if (path.size() + 1 > len) return tbs_errno2status(ENAMETOOLONG);
  memcpy(buf, path.c_str(), path.size() + 1);
  return 0;
}
