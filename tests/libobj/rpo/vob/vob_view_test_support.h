// Helpers of the VOB and view tests: the world's default region, and
// questions about the rows printed and the internal errors logged.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gcl_status.h"
#include "libobj/rpo/rpo_test.h"
#include "msgtable.h"
#include "rpo_msg_tables.h"
#include "sim_test_registry.h"

namespace vob_view_test {

constexpr const char* kRegion = "home";  // RpoWorldTest's default

// Rows of (table, position) printed since the reset.
inline int printed(const MessageTableRecord& table, int position) {
  int n = 0;
  for (const auto& row : sim_test::printed())
    if (row.table == &table && row.position == position) ++n;
  return n;
}
inline int printed_rows_of(const MessageTableRecord& table) {
  int n = 0;
  for (const auto& row : sim_test::printed())
    if (row.table == &table) ++n;
  return n;
}
// The text of the newest row of (table, position), "" when none.
inline std::string printed_text(const MessageTableRecord& table, int position) {
  std::string text;
  for (const auto& row : sim_test::printed())
    if (row.table == &table && row.position == position) text = row.text;
  return text;
}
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

}  // namespace vob_view_test
