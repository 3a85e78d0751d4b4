// Tests of RPO_NameResolver with RPO_ElementRep, RPO_VersionRep, RPO_BranchRep and
// RPO_DerivedObjectRep.
// Name resolution makes full bodies of elements, versions, branches and
// derived objects from paths in a view, plain or version-extended.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "fs_object_test_support.h"
#include "rpo_branch.h"
#include "rpo_derived_object.h"
#include "rpo_element.h"
#include "rpo_name_resolver.h"
#include "rpo_version.h"

namespace {

using namespace fs_test;

// Resolves path names through RPO_NameResolver and checks that each kind of file-system object
// comes back with a body of its own class and the right dbid. The resolve helper gives the new
// handle to the caller's unique_ptr and returns a bare pointer to the body, which is good only
// while that handle lives. The last step puts a typed handle on such a body and calls an operation
// through it.
class FsObjectResolution : public RpoWorld<fs_test::element_world> {
 protected:
  GCL_Body* resolve(const std::string& path, std::unique_ptr<GCL_HandleBase>& out) {
    GCL_Status st;
    GCL_HandleBase* raw = nullptr;
    RPO_NameResolver().resolve(st, raw, path.c_str());
    // The handle is taken over before the status is looked at, so it is released even when
    // resolution fails.
    out.reset(raw);
    EXPECT_TRUE(st.is_ok()) << path << ": " << st.error_message().c_str();
    return out ? BodyOf::of(out.get()) : nullptr;
  }
};

TEST_F(FsObjectResolution, EachFileSystemRowGivesItsClass) {
  uint32_t derived =
      sim_test::add_derived(ids_.replica, VOB_MTYPE_DERIVED_OBJECT, "/vobs/a/out.o", true, 3);
  // The checkout must come before the table, whose CHECKEDOUT path names the version it creates.
  uint32_t checked_out = sim_test::check_out(ids_.replica, main_, "v1", false);
  const struct {
    std::string path;
    const std::type_info& type;
    uint32_t dbid;
  } cases[] = {
      {in_view("/vobs/a/f.c"), typeid(RPO_ElementRep), element_},
      {in_view("/vobs/a/f.c%%/main/1"), typeid(RPO_VersionRep), version(1)},
      {in_view("/vobs/a/f.c%%/main/CHECKEDOUT"), typeid(RPO_VersionRep), checked_out},
      {in_view("/vobs/a/f.c%%/main"), typeid(RPO_BranchRep), main_},
      {in_view("/vobs/a/out.o"), typeid(RPO_DerivedObjectRep), derived},
  };
  for (const auto& c : cases) {
    std::unique_ptr<GCL_HandleBase> out;
    GCL_Body* body = resolve(c.path, out);
    ASSERT_NE(body, nullptr) << c.path;
    // typeid on the dereferenced body gives its dynamic class, so a base-class body with the right
    // dbid would still fail here.
    EXPECT_EQ(typeid(*body), c.type) << c.path;
    EXPECT_EQ(static_cast<RPO_VobObjectRep*>(body)->dbid(), c.dbid) << c.path;
  }

  // Declared before the version handle, so it is destroyed after it and the body stays held
  // throughout.
  std::unique_ptr<GCL_HandleBase> out;
  RPO_Version version(static_cast<RPO_VersionRep*>(resolve(in_view("/vobs/a/f.c%%/main/1"), out)));
  GCL_Status st;
  GCL_String id;
  version.id_string(st, id);
  EXPECT_STREQ(id.c_str(), "/main/1") << "a full body answers its operations";
}

}  // namespace
