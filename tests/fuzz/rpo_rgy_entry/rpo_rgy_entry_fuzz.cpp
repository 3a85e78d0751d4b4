// Fuzzes reading a VOB tag entry whose texts come from the input (lines:
// attributes, name, access, mount options, global path): whatever the
// texts, the read never crashes, the attributes written back are the text
// read, and every record and cursor is released.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rpo_rgy_entry_info.h"
#include "rpo_vob_registry_tag.h"
#include "sim_test.h"
#include "sim_test_registry.h"

namespace {
void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '\n')
      out.emplace_back();
    else if (c != '\0')
      out.back() += c;
  }
  out.resize(5);
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return 0;  // bound the work per input
  sim_test::reset();
  std::vector<std::string> f = lines(std::string(reinterpret_cast<const char*>(data), size));
  tbs_uuid_s replica{};
  replica.bytes[0] = 1;
  sim_test::RgyFields fields =
      sim_test::vob_tag_fields(f[1], "east", replica, "host", f[4], f[2], f[3]);
  fields[RGY_KEY_ATTRIBUTES] = sim_test::rgy_text(f[0]);
  sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, fields);
  {
    rgy_cursor_h_t_struct* cursor = nullptr;
    rgy_entry_h_t_struct* entry = nullptr;
    int count = 0;
    check(rgy_get_entry(RGY_KIND_VOB_TAG, 0, nullptr, &cursor, 1, &entry, &count) == 0);
    check(count == 1);
    GCL_Status st;
    RPO_VobRegistryTag tag(st, entry);
    rgy_delete_entry(&entry);
    rgy_close_cursor(&cursor);
    if (st.is_ok()) {
      RPO_RgyEntryInfo info(st, RGY_KIND_VOB_TAG);
      tag.rgy_entry_info(st, info);
      check(st.is_ok());
      const char* text = nullptr;
      if (rgy_getstring_from_entry_const(info, RGY_KEY_ATTRIBUTES, &text) == 0)
        check(f[0] == text);
      else
        check(f[0].empty());
    }
  }
  check(sim_test::live("rgy.entries") == 0 && sim_test::live("rgy.cursors") == 0);
  return 0;
}
