// Helpers of the VOB and view tests: the world's default region, the
// ladder's helpers (rpo_test.h) and the internal errors logged.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gcl_status.h"
#include "libobj/rpo/rpo_test.h"
#include "msgtable.h"
#include "rpo_msg_tables.h"
#include "rpo_object_id.h"
#include "rpo_uuid.h"
#include "sim_test_registry.h"

namespace vob_view_test {

using namespace rpo_test;

constexpr const char* kRegion = "home";  // RpoWorldTest's default

// Internal errors logged with (table, position).
inline int logged(const MessageTableRecord& table, int position) {
  int n = 0;
  for (const auto& e : sim_test::internal_errors())
    if (e.table == &table && e.position == position) ++n;
  return n;
}
inline bool contains(const GCL_String& text, const std::string& part) {
  return std::string(text.c_str()).find(part) != std::string::npos;
}
inline std::string str(const GCL_String& s) { return s.c_str(); }
inline RPO_ObjectId oid(const tbs_uuid_s& u) { return RPO_ObjectId(RPO_Uuid(u)); }

}  // namespace vob_view_test
