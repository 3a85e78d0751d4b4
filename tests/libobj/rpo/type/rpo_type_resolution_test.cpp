// Tests of RPO_NameResolver with RPO_ElementTypeRep, RPO_BranchTypeRep, RPO_ReplicaTypeRep and
// RPO_LabelTypeRep.
// Name resolution of type objects: meta-types 13, 14, 18 and 20 give the
// element, branch, replica and label type classes, bound to the object
// found and checked against their own meta-type.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "../vob/view_server_test_support.h"
#include "rpo_branch_type_rep.h"
#include "rpo_element_type_rep.h"
#include "rpo_label_type_rep.h"
#include "rpo_name_resolver.h"
#include "rpo_replica_type_rep.h"
#include "sim_test_vobs.h"

namespace {

struct BodyOf : GCL_HandleBase {
  static GCL_Body* of(const GCL_HandleBase* h) { return static_cast<const BodyOf*>(h)->m_body; }
};

class TypeResolution : public view_server_test::Fixture {
 protected:
  void SetUp() override {
    view_server_test::Fixture::SetUp();
    add_view("dev");
    sim_test::VobSpec spec;
    spec.tag = "vobs_src";
    vob_ = sim_test::add_vob(spec);
  }
  sim_test::VobIds vob_;
};

TEST_F(TypeResolution, EachTypeRowMakesItsClass) {
  struct Case {
    int mtype;
    const std::type_info* body;
  } cases[] = {{13, &typeid(RPO_ElementTypeRep)},
               {14, &typeid(RPO_BranchTypeRep)},
               {18, &typeid(RPO_ReplicaTypeRep)},
               {20, &typeid(RPO_LabelTypeRep)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mtype);
    std::string leaf = "type" + std::to_string(c.mtype);
    uint32_t dbid = sim_test::add_vob_object(vob_.replica, c.mtype, "vobs_src/" + leaf);
    GCL_Status st;
    GCL_HandleBase* out = nullptr;
    RPO_NameResolver().resolve(st, out, (view_dir("dev") + "/vobs_src/" + leaf).c_str());
    std::unique_ptr<GCL_HandleBase> owned(out);
    ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
    ASSERT_NE(out, nullptr);
    GCL_Body* body = BodyOf::of(out);
    EXPECT_EQ(typeid(*body), *c.body);
    EXPECT_EQ(static_cast<RPO_VobObjectRep*>(body)->dbid(), dbid);
  }
}

}  // namespace
