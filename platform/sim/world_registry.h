// The registry side of the simulated world: registry entries in registry
// order, the entry records and cursors handed out, the default region, the
// mount table and the hosts the location broker knows. The family files
// (rgy.cpp, mntrpc.cpp, brkd.cpp, vob_utl_mount.cpp) only translate calls
// into operations on it; tests steer it through sim_test_registry.h.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "brkd.h"
#include "rgy.h"

namespace sim {

struct RgyValue {
  bool is_uuid = false;
  std::string text;  // the text, or the uuid's text form
  tbs_uuid_s uuid{};
};
typedef std::map<int32_t, RgyValue> RgyFields;

struct RgyWorldEntry {
  uint64_t id;  // rises in registry order; never reused
  long kind;
  RgyFields fields;
};

// What a listing or lookup asks for, and how far an open cursor has got.
struct RgySearch {
  enum Mode { All, ByString, ByUuid };
  long kind = 0;
  bool any_region = true;
  std::string region;
  Mode mode = All;
  rgy_key_t key = 0;
  std::string text;
  tbs_uuid_s uuid{};
  uint64_t last_id = 0;  // entries up to this id were handed out
};

typedef std::array<std::optional<std::string>, CLNT_HOSTINFO_FIELDS> HostTexts;

// A mounted VOB tag as name resolution sees it.
struct MountedTag {
  std::string name;
  std::optional<tbs_uuid_s> replica;  // the tag's replica field, when it has one
};

class RegistryWorld {
 public:
  // ---- the registry ----
  std::vector<RgyWorldEntry> entries;  // registry order: ids rise
  uint64_t add(long kind, const RgyFields& fields);
  RgyWorldEntry* find(uint64_t id);
  bool has_tag_in_default_region(const std::string& name) const;
  // The name of the default region's first VOB tag of that replica; empty
  // when there is none.
  std::string default_tag_of(const tbs_uuid_s& replica) const;
  // The longest of the default region's mounted VOB tags that is name or
  // lies above it (the first of equal length); none when no tag holds it.
  std::optional<MountedTag> mounted_tag_holding(const std::string& name) const;
  // Takes the VOB tags of that replica, in every region, off the mount table.
  void unmount_replica(const tbs_uuid_s& replica);
  // To be called after entries or their fields changed other than by add:
  // lookups by uuid are answered from an index built from the entries.
  void changed() { m_index_valid = false; }

  // One call of a listing or lookup under the cursor protocol (rgy.h).
  int run(const char* call, const RgySearch& search, rgy_cursor_h_t_struct** cursor, int max,
          rgy_entry_h_t_struct** out, int* count);

  // ---- entry records and cursors handed out: tokens, never reused ----
  rgy_entry_h_t_struct* new_record(long kind, const RgyFields& fields);
  // Null (and a misuse flagged) for a token not handed out or freed already.
  RgyWorldEntry* record(const rgy_entry_h_t_struct* entry, const char* call);
  bool free_record(rgy_entry_h_t_struct* entry, const char* call);
  bool close_cursor(rgy_cursor_h_t_struct* cursor, const char* call);
  long live_records() const { return long(m_records.size()); }
  long live_cursors() const { return long(m_cursors.size()); }

  // ---- settings ----
  std::optional<std::string> default_region;
  std::set<std::string> mounts;  // mount pathnames (tag names) mounted here
  std::map<std::string, HostTexts> hosts;
  // false: the cursor is nulled by a call that returns nothing more (the
  // client's rule); true: by the call that returns the last entries.
  bool cursor_ends_with_last = false;
  // A max-1 lookup that matches nothing answers RGY_NOT_FOUND instead of 0.
  bool max1_miss_not_found = false;
  long delay_us = 0;
  // Printed (as an error) by every mounted test while not empty.
  std::string mounted_test_print;
  void delay() const;

  // ---- broker records: every text handed out is tracked ----
  char* broker_text(const std::string& text);
  void broker_release(char*& text);
  std::set<void*> broker_records;  // by the record's host-name text
  std::set<void*> broker_options;  // by the options' text

  // Back to an empty world; records, cursors and broker texts still held by
  // their owners stay valid and counted.
  void reset();

 private:
  uintptr_t token();
  // The entries a search may hit after its last_id, in registry order, to
  // f until f answers false: for a search by uuid or by string only those
  // that hold that value under that key (through the index), else every one.
  template <class F>
  void each_candidate(const RgySearch& s, F f);
  const std::vector<uint64_t>& holding(rgy_key_t key, const std::string& word);
  void index(const RgyWorldEntry& e);
  // (key, 'u' and uuid bytes, or 't' and text) -> ids of the entries
  // holding it, rising.
  std::map<std::pair<int32_t, std::string>, std::vector<uint64_t>> m_value_index;
  bool m_index_valid = false;
  uint64_t m_next_id = 1;
  uintptr_t m_next_token = 0x10000;
  std::unordered_map<uintptr_t, RgyWorldEntry> m_records;
  std::unordered_map<uintptr_t, RgySearch> m_cursors;
  std::set<void*> m_broker_texts;
};

RegistryWorld& registry();  // world().registry()

// The uuid's text form, as rgy_ searches key 16 by string.
std::string uuid_text(const tbs_uuid_s& uuid);
// A newly generated uuid, for what the fixture makes.
tbs_uuid_s fresh_uuid();

}  // namespace sim
