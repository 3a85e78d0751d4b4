// The view-server tests' fixture: the world with a private temporary-file
// base, left empty by every test, and views looked up by their tags.
#pragma once

#include <sys/stat.h>

#include <string>

#include "rpo_view.h"
#include "sim_test_files.h"
#include "sim_test_view_server.h"
#include "vob_view_test_support.h"

namespace view_server_test {

using namespace vob_view_test;

// The specialist of the view-server tests: a private temporary-file base,
// left empty by every test whatever its outcome.
class Fixture : public RpoWorldTest {
 protected:
  void restart() override {
    RpoWorldTest::restart();
    std::string base = tmp().path() + "/tmp";
    mkdir(base.c_str(), 0700);
    sim_test::set_tmp_base(base);
  }
  void TearDown() override {
    EXPECT_TRUE(sim_test::tmp_files().empty())
        << "left in the temporary directory: " << sim_test::tmp_files().front();
    RpoWorldTest::TearDown();
  }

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
