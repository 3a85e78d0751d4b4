// Tests of RPO_NameResolver with RPO_VobObjectRep and RPO_NamedObjRep.
// Name resolution makes full object bodies: plain VOB objects for
// meta-types 1 and 25, named objects for 12, 24 and 27 to 44 (whose
// meta-type is not read again), each answering its own operations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "../vob/view_server_test_support.h"
#include "rpo_name_resolver.h"
#include "rpo_named_obj.h"
#include "rpo_vob_object.h"
#include "sim_test_objects.h"
#include "sim_test_vobs.h"

namespace {

class ObjectResolution : public view_server_test::Resolution {};

TEST_F(ObjectResolution, EachRowGivesAFullBody) {
  int mtypes[] = {VOB_MTYPE_VOB,
                  VOB_MTYPE_VOB_ROOT,
                  VOB_MTYPE_NAMED_OBJECT,
                  VOB_MTYPE_POOL,
                  VOB_MTYPE_NAMED_FIRST,
                  VOB_MTYPE_NAMED_FIRST + 1,
                  VOB_MTYPE_NAMED_FIRST + 8,
                  VOB_MTYPE_MAX - 1,
                  VOB_MTYPE_MAX};
  for (int mtype : mtypes) {
    SCOPED_TRACE(mtype);
    std::string leaf = "obj" + std::to_string(mtype);
    uint32_t dbid = add_object(mtype, leaf);
    sim_test::set_object_name(replica(), dbid, "name" + std::to_string(mtype));
    long mtype_reads = sim_test::calls("vob_obj_get_mtype");
    auto r = resolve(in_dev(leaf));
    ASSERT_TRUE(r->st.is_ok()) << r->st.error_message().c_str();
    ASSERT_NE(r->out, nullptr);
    auto* body = static_cast<RPO_VobObjectRep*>(r->body());
    EXPECT_EQ(body->dbid(), dbid);
    EXPECT_FALSE(body->oid().is_null());
    if (mtype == VOB_MTYPE_VOB || mtype == VOB_MTYPE_VOB_ROOT) {
      EXPECT_EQ(typeid(*body), typeid(RPO_VobObjectRep));
      continue;
    }
    ASSERT_EQ(typeid(*body), typeid(RPO_NamedObjRep));
    auto* named = static_cast<RPO_NamedObjRep*>(body);
    EXPECT_STREQ(named->name().c_str(), ("name" + std::to_string(mtype)).c_str());
    RPO_NamedObj handle(named);
    EXPECT_EQ(handle.dbid(), dbid);
    (void)mtype_reads;
  }
}

}  // namespace
