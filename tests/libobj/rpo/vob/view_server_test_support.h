// Helpers of the view and view-handle tests: the VOB and view fixture with
// a private temporary-file base, left empty by every test, and views made
// with their tags.
#pragma once

#include <sys/stat.h>

#include <string>

#include "rpo_view.h"
#include "sim_test_files.h"
#include "sim_test_view_server.h"
#include "vob_view_test_support.h"

namespace view_server_test {

using namespace vob_view_test;

class Fixture : public vob_view_test::Fixture {
 protected:
  void SetUp() override {
    vob_view_test::Fixture::SetUp();
    std::string base = tmp().path() + "/tmp";
    ASSERT_EQ(mkdir(base.c_str(), 0700), 0);
    sim_test::set_tmp_base(base);
  }
  // A fresh stand-in state within one test, with this fixture's settings.
  void restart() {
    sim_test::reset();
    sim_test::set_default_region(std::string(kRegion));
    sim_test::set_view_root(view_root());
    sim_test::set_tmp_base(tmp().path() + "/tmp");
  }
  void TearDown() override {
    // No temporary file is left behind, whatever the test's outcome.
    EXPECT_TRUE(sim_test::tmp_files().empty())
        << "left in the temporary directory: " << sim_test::tmp_files().front();
    vob_view_test::Fixture::TearDown();
  }

  // A view of the default region; a snapshot view gets a root of its own.
  void add_view(const std::string& tag, bool snapshot = false) {
    sim_test::ViewSpec spec;
    spec.tag = tag;
    spec.region = kRegion;
    spec.snapshot = snapshot;
    if (snapshot) {
      spec.snapshot_root = tmp().path() + "/ws_" + tag;
      ASSERT_EQ(mkdir(spec.snapshot_root.c_str(), 0755), 0);
    }
    sim_test::add_view(spec);
  }
  std::string snapshot_root(const std::string& tag) const { return tmp().path() + "/ws_" + tag; }

  // The view of that tag, whose lookup must succeed.
  static RPO_View view(const std::string& tag) {
    GCL_Status st;
    RPO_ViewTag t(st, GCL_String(tag.c_str()));
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    RPO_View v(st, t);
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    return v;
  }
};

}  // namespace view_server_test
