// Fuzzes the pathname finder of view tags in a fixed world: two dynamic
// views under a private view root (the working directory in one of them), a
// snapshot view, and a set view. The first byte picks the quiet flag, the
// rest is the path. Whatever the path, the answer is a tag of that world or
// empty, empty exactly when the status failed, and nothing stays live.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "../fuzz_scratch.h"
#include "rpo_view_tag_rep.h"
#include "rpo_vob_pathname.h"
#include "sim_test_registry.h"
#include "sim_test_views.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string g_top;

void remove_world() {
  std::error_code ec;
  std::filesystem::remove_all(g_top, ec);
}

void make_world() {
  g_top = fuzz_scratch::make("velo-view-fuzz-");
  atexit(remove_world);
  const std::string root = g_top + "/view";
  check(mkdir(root.c_str(), 0755) == 0);
  sim_test::set_view_root(root);
  sim_test::set_default_region(std::string("r"));
  for (const char* tag : {"a", "b"}) {
    sim_test::ViewSpec spec;
    spec.tag = tag;
    spec.region = "r";
    sim_test::add_view(spec);
    check(mkdir((root + "/" + tag).c_str(), 0755) == 0);
  }
  check(mkdir((root + "/a/src").c_str(), 0755) == 0);
  sim_test::ViewSpec snap;
  snap.tag = "c";
  snap.region = "r";
  snap.snapshot = true;
  snap.snapshot_root = g_top + "/ws";
  sim_test::add_view(snap);
  check(mkdir(snap.snapshot_root.c_str(), 0755) == 0);
  sim_test::set_set_view(std::string("b"));
  check(chdir((root + "/a/src").c_str()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool made = (make_world(), true);
  (void)made;
  if (size == 0 || size > 4200) return 0;
  const bool quiet = data[0] & 1;
  const std::string path(reinterpret_cast<const char*>(data + 1), size - 1);
  GCL_Status st;
  GCL_String name =
      RPO_ViewTagRep::path_to_view_tag_str(st, RPO_VobPathname(GCL_String(path.c_str())), quiet);
  const std::string tag = name.c_str();
  check(tag.empty() || tag == "a" || tag == "b" || tag == "c");
  check(st.is_ok() == !tag.empty());
  check(sim_test::live("rgy.entries") == 0 && sim_test::live("rgy.cursors") == 0);
  return 0;
}
