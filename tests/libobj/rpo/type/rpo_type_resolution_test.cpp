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

class TypeResolution : public view_server_test::Resolution {};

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
    uint32_t dbid = add_object(c.mtype, leaf);
    auto r = resolve(in_dev(leaf));
    ASSERT_TRUE(r->st.is_ok()) << r->st.error_message().c_str();
    ASSERT_NE(r->out, nullptr);
    GCL_Body* body = r->body();
    EXPECT_EQ(typeid(*body), *c.body);
    EXPECT_EQ(static_cast<RPO_VobObjectRep*>(body)->dbid(), dbid);
  }
}

}  // namespace
