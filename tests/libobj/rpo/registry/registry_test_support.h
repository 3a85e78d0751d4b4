// Helpers of the registry tests: fresh uuids, entry records read back from
// the simulated registry, and the fields an entry record holds.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>

#include "gcl_string_list.h"
#include "rgy.h"
#include "rpo_rgy_entry_info.h"
#include "rpo_uuid.h"
#include "sim_test_registry.h"

namespace rgy_test_support {

inline tbs_uuid_s fresh_uuid() { return RPO_Uuid(RPO_Uuid::ID_NEW).value(); }

// The record of the world entry with this id, as a lookup hands it out;
// freed when the object dies.
class Record {
 public:
  explicit Record(uint64_t id) {
    long kind = -1;
    for (long k = 0; k <= 4; ++k)
      for (const auto& e : sim_test::rgy_entries(k))
        if (e.id == id) kind = k;
    rgy_cursor_h_t_struct* cursor = nullptr;
    for (;;) {
      rgy_entry_h_t_struct* e = nullptr;
      int count = 0;
      EXPECT_EQ(rgy_get_entry(kind, 0, nullptr, &cursor, 1, &e, &count), 0);
      if (count == 0) break;
      if (++seen_ == position_of(kind, id)) {
        m_entry = e;
      } else {
        rgy_delete_entry(&e);
      }
    }
    EXPECT_NE(m_entry, nullptr) << "no world entry " << id;
  }
  ~Record() {
    if (m_entry) rgy_delete_entry(&m_entry);
  }
  rgy_entry_h_t_struct* const& get() const { return m_entry; }

 private:
  static int position_of(long kind, uint64_t id) {
    int n = 0;
    for (const auto& e : sim_test::rgy_entries(kind)) {
      ++n;
      if (e.id == id) return n;
    }
    return -1;
  }
  rgy_entry_h_t_struct* m_entry = nullptr;
  int seen_ = 0;
};

// The text fields of the record an entry info holds (uuids as their text).
inline std::map<int, std::string> fields_of(RPO_RgyEntryInfo& info) {
  std::map<int, std::string> out;
  static const int keys[] = {2, 3, 5, 6, 7, 9, 10, 11, 14, 15, 16, 18};
  for (int key : keys) {
    const char* text = nullptr;
    if (rgy_getstring_from_entry_const(info, key, &text) == 0) out[key] = text;
  }
  return out;
}

// A string list of the given words.
inline GCL_StringList words(std::initializer_list<const char*> list) {
  GCL_StringList out(32);
  for (const char* w : list) out.Append(GCL_String(w));
  return out;
}

}  // namespace rgy_test_support
