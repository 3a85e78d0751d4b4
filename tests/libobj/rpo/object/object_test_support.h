// RpoObjectTest: the base of the object tests. The lock records' shared
// information area lives for the process once made, so it is made before
// the live counts are taken. ObjectWorldTest adds one open VOB with a tag in
// the default region, mounted, and a few objects in it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "libobj/rpo/rpo_test.h"
#include "rpo_event_info.h"
#include "rpo_info_stg.h"
#include "rpo_obj_selector.h"
#include "rpo_vob.h"
#include "sim_test_objects.h"
#include "sim_test_registry.h"
#include "sim_test_vobs.h"

class RpoObjectTest : public RpoTest {
 protected:
  void SetUp() override {
    { RPO_InfoStg<vob_lock_info_s> holder{RPO_Vob()}; }
    RpoTest::SetUp();
  }
};

class ObjectWorldTest : public RpoObjectTest {
 protected:
  void SetUp() override {
    RpoObjectTest::SetUp();
    sim_test::set_default_region("site");
    ids_ = sim_test::add_vob(sim_test::VobSpec{"/vobs/proj"});
    GCL_Status st;
    vob_.emplace(st, sim_test::vob_handle(ids_.replica));
    ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  }
  void TearDown() override {
    vob_.reset();
    RpoObjectTest::TearDown();
  }
  const tbs_uuid_s& replica() const { return ids_.replica; }
  const RPO_Vob& vob() const { return *vob_; }
  uint32_t add_named(int mtype, const std::string& name) {
    return sim_test::add_named_object(ids_.replica, mtype, name);
  }
  uint32_t add_plain(int mtype) { return sim_test::add_vob_object(ids_.replica, mtype); }
  // A selector parsed from its text, which must parse.
  RPO_ObjSelector sel(const std::string& text) {
    GCL_Status st;
    RPO_ObjSelector s(st, GCL_String(text.c_str()));
    EXPECT_TRUE(st.is_ok()) << text << ": " << st.error_message().c_str();
    return s;
  }

  sim_test::VobIds ids_;
  std::optional<RPO_Vob> vob_;
};
