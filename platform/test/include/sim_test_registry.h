// sim_test, registry side: builders, setters and switches for the registry,
// the mount table and the location broker of the simulated world. The live
// counters are "rgy.entries", "rgy.cursors", "brkd.records" and
// "brkd.options" (sim_test::live).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim_test.h"
#include "tbs.h"

namespace sim_test {

// One field of a registry entry: a text, or a uuid (searched by string as
// its text form).
struct RgyField {
  std::string text;
  bool is_uuid = false;
  tbs_uuid_s uuid{};
};
SIM_TEST_API RgyField rgy_text(const std::string& text);
SIM_TEST_API RgyField rgy_uuid(const tbs_uuid_s& uuid);
typedef std::map<int32_t, RgyField> RgyFields;

// Full field sets as the library writes them; tests erase or change keys to
// seed partial or malformed entries.
SIM_TEST_API RgyFields region_fields(const std::string& name, const std::string& comment = "");
SIM_TEST_API RgyFields vob_tag_fields(const std::string& name, const std::string& region,
                                      const tbs_uuid_s& replica, const std::string& host = "host",
                                      const std::string& gpath = "/gpath",
                                      const std::string& access = "private",
                                      const std::string& options = "");
SIM_TEST_API RgyFields vob_object_fields(const tbs_uuid_s& replica, const tbs_uuid_s& family,
                                         const std::string& host = "host",
                                         const std::string& hpath = "/hpath");

// Builders: add an entry at the end of registry order and return its id.
// Nothing is checked: duplicates and incomplete entries are made on purpose.
SIM_TEST_API uint64_t add_rgy_entry(long kind, const RgyFields& fields);
// Changes behind the library's back.
SIM_TEST_API bool remove_rgy_entry(uint64_t id);
SIM_TEST_API bool set_rgy_field(uint64_t id, int32_t key, const RgyField& value);
SIM_TEST_API bool remove_rgy_field(uint64_t id, int32_t key);

// What the registry holds now, in registry order.
struct RgyEntry {
  uint64_t id;
  long kind;
  RgyFields fields;
};
SIM_TEST_API std::vector<RgyEntry> rgy_entries(long kind);

// Settings.
SIM_TEST_API void set_default_region(const std::optional<std::string>& region);
// sysutl_myhostname's answer ("UnknownHost" included); nullopt gives the
// machine's own name back, as does reset().
SIM_TEST_API void set_local_host(const std::optional<std::string>& name);
SIM_TEST_API void set_mounted(const std::string& tag, bool mounted);
SIM_TEST_API bool is_mounted(const std::string& tag);
// The ten broker texts of a host (field 0, the name, is the key; a nullopt
// field is handed out as a null text).
typedef std::vector<std::optional<std::string>> HostInfo;  // fields 1..9, index 0 unused
SIM_TEST_API void set_host(const std::string& name, const HostInfo& fields);
SIM_TEST_API void remove_host(const std::string& name);

// Switches.
// false: the cursor is nulled by a call that returns nothing more (the
// client's rule, the default); true: by the call that returns the last
// entries.
SIM_TEST_API void set_cursor_ends_with_last(bool on);
// A max-1 lookup that matches nothing answers 1002 instead of 0.
SIM_TEST_API void set_max1_miss_not_found(bool on);
// A delay in every registry, mount and broker call, for benchmarks.
SIM_TEST_API void set_call_delay_us(long us);
// Every mounted test prints this as an error while not empty.
SIM_TEST_API void set_mounted_test_print(const std::string& text);

}  // namespace sim_test
