// Tests of RPO_NameResolver with RPO_AttributeTypeRep and RPO_TriggerTypeRep.
// Name resolution gives attribute types (15) and trigger types (17) their
// own full bodies, which answer their definitions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "../vob/view_server_test_support.h"
#include "rpo_attribute_type.h"
#include "rpo_name_resolver.h"
#include "rpo_trigger_type.h"
#include "sim_test_attrs.h"
#include "sim_test_objects.h"
#include "sim_test_vobs.h"

namespace {

// Resolves one attribute type and one trigger type by path and checks that each handle holds the
// body class of its own kind. A helper adds the object, writes a definition for those two kinds,
// and only then resolves the name, so the body has facts to answer from. The test then casts each
// body and asks it for the stored kind.
class AttrTriggerResolution : public view_server_test::Resolution {
 protected:
  // The type object at vobs_src/<leaf> with its definition, resolved.
  std::unique_ptr<GCL_HandleBase> resolve_type(vob_mtype_t mtype, const std::string& leaf,
                                               uint32_t* dbid) {
    *dbid = add_object(mtype, leaf);
    if (mtype == VOB_MTYPE_ATTRIBUTE_TYPE) {
      sim_test::AttypeFacts f;
      f.kind = VOB_VTYPE_REAL;
      f.def = "1.5";
      sim_test::set_attype(replica(), *dbid, f);
    }
    if (mtype == VOB_MTYPE_TRIGGER_TYPE) {
      sim_test::TrtypeFacts f;
      f.kind = 3;
      sim_test::set_trtype(replica(), *dbid, f);
    }
    // A failed resolution is recorded here without stopping, so the caller gets whatever handle
    // came out and must test it for null before use.
    auto r = resolve(in_dev(leaf));
    EXPECT_TRUE(r->st.is_ok()) << r->st.error_message().c_str();
    return std::move(r->out);
  }
};

TEST_F(AttrTriggerResolution, RowsFifteenAndSeventeen) {
  uint32_t dbid = 0;
  auto at = resolve_type(VOB_MTYPE_ATTRIBUTE_TYPE, "size", &dbid);
  ASSERT_NE(at, nullptr);
  // A dynamic_cast gives null for a body of another class, so the null check below is what proves
  // the body's class.
  auto* body = dynamic_cast<RPO_AttributeTypeRep*>(rpo_test::BodyOf::of(at.get()));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->dbid(), dbid);
  GCL_Status st;
  RPO_AttributeTypeInfo info(0, nullptr, nullptr, false, nullptr, false, GCL_StringList::nil);
  body->restrictions(st, info);
  ASSERT_TRUE(st.is_ok());
  EXPECT_EQ(info.kind(), VOB_VTYPE_REAL);

  auto tt = resolve_type(VOB_MTYPE_TRIGGER_TYPE, "pre_ci", &dbid);
  ASSERT_NE(tt, nullptr);
  auto* trigger = dynamic_cast<RPO_TriggerTypeRep*>(rpo_test::BodyOf::of(tt.get()));
  ASSERT_NE(trigger, nullptr);
  vob_trtype_kind_t kind = 0;
  trigger->kind(st, kind);
  EXPECT_EQ(kind, 3);
}

}  // namespace
