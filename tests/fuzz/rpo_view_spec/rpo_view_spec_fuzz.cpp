// Fuzzes the config spec's round trip: any text without a
// zero byte goes through set_config_spec and comes back from config_spec
// byte for byte, the view server holds exactly that text, and no temporary
// file or further server handle is left behind.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "rpo_view.h"
#include "sim_test_view_world.h"
#include "sim_test_view_server.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

RPO_View* make_view() {
  sim_test::view_world();
  GCL_Status st;
  RPO_ViewTag tag(st, GCL_String("dev"));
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
  check(sim_test::config_spec("dev") == text);
  GCL_String back;
  view->config_spec(st, back);
  check(st.is_ok());
  check(std::string(back.c_str(), back.length()) == text);
  check(sim_test::tmp_files().empty());
  check(sim_test::live("view.servers") == 1);  // the view's own, held
  return 0;
}
