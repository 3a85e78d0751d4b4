// The view-server tests' fixture: the world with a private temporary-file
// base, left empty by every test, and views looked up by their tags; and on
// it the name-resolution tests' world.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "rpo_name_resolver.h"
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
  explicit Fixture(WorldOptions options = WorldOptions()) : RpoWorldTest(std::move(options)) {}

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

// What name resolution made of a name: its status and the handle.
struct Resolved {
  GCL_Status st;
  std::unique_ptr<GCL_HandleBase> out;
  GCL_Body* body() const { return RPO_NameResolver::body(out.get()); }
  const std::type_info* body_type() const {
    GCL_Body* b = body();
    return b ? &typeid(*b) : nullptr;
  }
};

// The resolution world (rpo_test::resolution_world) with its objects made
// at leaves below vobs_src and resolved by name.
class Resolution : public RpoWorld<rpo_test::resolution_world, Fixture> {
 protected:
  uint32_t add_object(vob_mtype_t mtype, const std::string& leaf) {
    return sim_test::add_vob_object(replica(), mtype, "vobs_src/" + leaf);
  }
  // The name in the view "dev" of the object at vobs_src/<leaf>.
  std::string in_dev(const std::string& leaf) const { return view_dir("dev") + "/vobs_src/" + leaf; }
  // The out handle starts as a non-null pointer, so a failure must clear it.
  static std::unique_ptr<Resolved> resolve(const std::string& name) {
    auto r = std::make_unique<Resolved>();
    GCL_HandleBase* out = reinterpret_cast<GCL_HandleBase*>(1);
    RPO_NameResolver().resolve(r->st, out, name.c_str());
    r->out.reset(out);
    return r;
  }
};

}  // namespace view_server_test
