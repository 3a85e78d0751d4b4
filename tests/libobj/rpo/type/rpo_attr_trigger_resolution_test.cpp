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

struct BodyOf : GCL_HandleBase {
  static GCL_Body* of(const GCL_HandleBase* h) { return static_cast<const BodyOf*>(h)->m_body; }
};

class AttrTriggerResolution : public view_server_test::Fixture {
 protected:
  void SetUp() override {
    view_server_test::Fixture::SetUp();
    view_server_test::Fixture::add_view("dev");
    sim_test::VobSpec spec;
    spec.tag = "vobs_src";
    vob_ = sim_test::add_vob(spec);
  }
  std::unique_ptr<GCL_HandleBase> resolve(int mtype, const std::string& leaf, uint32_t* dbid) {
    *dbid = sim_test::add_vob_object(vob_.replica, mtype, "vobs_src/" + leaf);
    if (mtype == VOB_MTYPE_ATTRIBUTE_TYPE)
      sim_test::set_attype(vob_.replica, *dbid,
                           sim_test::AttypeFacts{VOB_VTYPE_REAL, std::string("1.5")});
    if (mtype == VOB_MTYPE_TRIGGER_TYPE) {
      sim_test::TrtypeFacts f;
      f.kind = 3;
      sim_test::set_trtype(vob_.replica, *dbid, f);
    }
    GCL_Status st;
    GCL_HandleBase* raw = nullptr;
    RPO_NameResolver().resolve(
        st, raw, (view_server_test::Fixture::view_dir("dev") + "/vobs_src/" + leaf).c_str());
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    return std::unique_ptr<GCL_HandleBase>(raw);
  }
  sim_test::VobIds vob_;
};

TEST_F(AttrTriggerResolution, RowsFifteenAndSeventeen) {
  uint32_t dbid = 0;
  auto at = resolve(15, "size", &dbid);
  ASSERT_NE(at, nullptr);
  auto* body = dynamic_cast<RPO_AttributeTypeRep*>(BodyOf::of(at.get()));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->dbid(), dbid);
  GCL_Status st;
  RPO_AttributeTypeInfo info(0, nullptr, nullptr, false, nullptr, false, GCL_StringList::nil);
  body->restrictions(st, info);
  ASSERT_TRUE(st.is_ok());
  EXPECT_EQ(info.kind(), 2);

  auto tt = resolve(17, "pre_ci", &dbid);
  ASSERT_NE(tt, nullptr);
  auto* trigger = dynamic_cast<RPO_TriggerTypeRep*>(BodyOf::of(tt.get()));
  ASSERT_NE(trigger, nullptr);
  vob_trtype_kind_t kind = 0;
  trigger->kind(st, kind);
  EXPECT_EQ(kind, 3);
}

}  // namespace
