// Fuzzes the configuration specification's round trip: any text without a
// zero byte goes through set_config_spec and comes back from config_spec
// byte for byte, the view server holds exactly that text, and no temporary
// file or server handle is left behind.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "rpo_view.h"
#include "sim_test.h"
#include "sim_test_files.h"
#include "sim_test_registry.h"
#include "sim_test_view_server.h"
#include "sim_test_views.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The world's directories go when the run ends.
void remove_at_exit(const std::string& dir) {
  static std::string* kept = new std::string(dir);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(*kept, ignored);
  });
}

RPO_View* make_view() {
  char templ[] = "/tmp/velo-fuzz-XXXXXX";
  std::string base = mkdtemp(templ);
  remove_at_exit(base);
  sim_test::set_tmp_base(base);
  sim_test::set_view_root(base);
  sim_test::set_default_region(std::string("home"));
  sim_test::ViewSpec spec;
  spec.tag = "v";
  spec.region = "home";
  sim_test::add_view(spec);
  GCL_Status st;
  RPO_ViewTag tag(st, GCL_String("v"));
  return new RPO_View(st, tag);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RPO_View* view = make_view();
  if (std::memchr(data, 0, size)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  GCL_Status st;
  view->set_config_spec(st, GCL_String(text.c_str(), unsigned(text.size())));
  check(st.is_ok());
  check(sim_test::config_spec("v") == text);
  GCL_String back;
  view->config_spec(st, back);
  check(st.is_ok());
  check(std::string(back.c_str(), back.length()) == text);
  check(sim_test::tmp_files().empty());
  check(sim_test::live("view.servers") == 1);  // the view's own, held
  return 0;
}
