// Helpers of the VOB and view tests: a fixture with a default region, a
// private view-root directory and the working directory put back, and
// questions about the rows printed and the internal errors logged.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "gcl_status.h"
#include "libobj/rpo/rpo_test.h"
#include "msgtable.h"
#include "rpo_msg_tables.h"
#include "sim_test_registry.h"
#include "sim_test_views.h"
#include "support/tempdir.h"

namespace vob_view_test {

constexpr const char* kRegion = "home";

class Fixture : public RpoTest {
 protected:
  void SetUp() override {
    RpoTest::SetUp();
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    saved_cwd_ = cwd;
    sim_test::set_default_region(std::string(kRegion));
    view_root_ = tmp_.path() + "/view";
    ASSERT_EQ(mkdir(view_root_.c_str(), 0755), 0);
    sim_test::set_view_root(view_root_);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(saved_cwd_.c_str()), 0);
    // Every entry and cursor the library received was given back.
    EXPECT_EQ(sim_test::live("rgy.entries"), 0);
    EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
    RpoTest::TearDown();
  }

  const std::string& view_root() const { return view_root_; }
  std::string view_dir(const std::string& tag) const { return view_root_ + "/" + tag; }
  const velo_test::TempDir& tmp() const { return tmp_; }

 private:
  velo_test::TempDir tmp_;
  std::string view_root_;
  std::string saved_cwd_;
};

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
