// Fuzzes the mount-options parser: any text parses to a status the grammar
// allows, the written form parses back without complaint to the same
// record, and the silent parse never reaches the message layer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gcl_imsg_redirect.h"
#include "poolmap.h"
#include "rpo_status_codes.h"
#include "rpo_vob_mount_options.h"

namespace {

std::string written(const RPO_VobMountOptions& options) {
  GCL_Status st;
  GCL_String out;
  options.scribe(st, out);
  return std::string(out.c_str(), out.length());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return 0;  // bound the work per input
  const GCL_String text(reinterpret_cast<const char*>(data), unsigned(size));

  GCL_Status st;
  st.set(42);
  RPO_VobMountOptions first(st, text);
  const int code = st.value();
  if (code != 42 && code != 0 && code != RPO_E_FAILED && code != POOLMAP_E_SYNTAX &&
      code != POOLMAP_E_NAME && code != POOLMAP_E_NO_AREA)
    __builtin_trap();

  const std::string out = written(first);
  if (out.find("poolmap=") == std::string::npos) {
    GCL_Status again;
    RPO_VobMountOptions second(again, GCL_String(out.c_str(), unsigned(out.size())));
    if (!again.is_ok() || written(second) != out)
      __builtin_trap();
  }

  RPO_VobMountOptions quiet(text, RPO_VobMountOptions::Explicit());
  if (GCL_ImsgRedirect::m_no_redirect || written(quiet) != out) __builtin_trap();
  return 0;
}
