// Tests of RPO_Branch and RPO_DerivedObject.
// Branches and derived objects: their checks, navigation and data.
#include <gtest/gtest.h>

#include "fs_object_test_support.h"
#include "rpo_branch.h"
#include "rpo_branch_type.h"
#include "rpo_derived_object.h"
#include "rpo_element.h"
#include "rpo_status_codes.h"
#include "rpo_version.h"

namespace {

using namespace fs_test;

// Gives each branch test a fresh world in which f.c has versions 0 to 2 on its main branch main_,
// so version(1) is neither the first nor the latest. The tests bind branches by dbid or by
// selector and reuse one status and one set of output objects across calls, so the order of calls
// inside a test matters.
class Branch : public RpoWorld<fs_test::element_world> {};

TEST_F(Branch, ChecksWithAndWithoutAMessage) {
  GCL_Status st;
  // Binding by dbid only reports the wrong kind in the status: no message is printed and the
  // handle keeps the dbid. The selector form below prints a row and ends with a null body.
  RPO_Branch bound(st, vob_, version(1));
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_TRUE(rows_of(_rpo_rpo_msg_table).empty());
  EXPECT_EQ(bound.dbid(), version(1)) << "still bound";

  RPO_Branch refused(st, selector("dbid:" + std::to_string(version(1)) + "@vob:/vobs/a"));
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NOT_A_BRANCH_MTYPE), 1);
  EXPECT_TRUE(contains(st.error_message(), vob_utl_mtype_to_str(VOB_MTYPE_DIRECTORY_VERSION)));
  EXPECT_TRUE(refused.body()->is_null());

  RPO_Branch by_path(st, selector(in_view("/vobs/a/f.c%%/main")));
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(by_path.dbid(), main_);
}

TEST_F(Branch, NavigationLeavesTheOutputOnFailure) {
  uint32_t dev = sim_test::add_branch(ids_.replica, element_, version(1), "dev");
  sim_test::add_version(ids_.replica, dev);
  GCL_Status st;
  RPO_Branch branch(st, vob_, dev);
  ASSERT_TRUE(st.is_ok());
  RPO_Element element;
  branch.element(st, element);
  EXPECT_EQ(element.dbid(), element_);
  RPO_Version base, latest;
  branch.base(st, base);
  EXPECT_EQ(base.dbid(), version(1));
  branch.latest_version(st, latest);
  EXPECT_EQ(latest.dbid(), sim_test::branch_version(ids_.replica, dev, 0));
  RPO_BranchType type;
  branch.brtype(st, type);
  EXPECT_EQ(str(type.name()), "dev");
  GCL_String id;
  branch.id_string(st, id);
  EXPECT_EQ(str(id), "/main/dev");

  // The outputs still hold the answers for dev here, so a failed call that wrote to them would
  // show.
  RPO_Branch main_branch(st, vob_, main_);
  main_branch.base(st, base);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND) << "the main branch has no base";
  EXPECT_EQ(base.dbid(), version(1)) << "left as it was";
  sim_test::fail("vob_branch_get_latest_ver");
  main_branch.latest_version(st, latest);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(latest.dbid(), sim_test::branch_version(ids_.replica, dev, 0));
  sim_test::fail("vob_branch_get_pname");
  // The id string is the exception among these outputs: it held "/main/dev" and comes back empty.
  main_branch.id_string(st, id);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(str(id), "");
  sim_test::fail("vob_branch_get_elem", 1, 3350);
  main_branch.element(st, element);
  EXPECT_EQ(st.value(), 3350);
  EXPECT_EQ(element.dbid(), element_);
  // The code is 3351 and not 3350 again, so a status left over from the call before cannot pass.
  sim_test::fail("vob_obj_get_type", 1, 3351);
  main_branch.brtype(st, type);
  EXPECT_EQ(st.value(), 3351);
  EXPECT_EQ(str(type.name()), "dev");
}

// A branch has no mode of its own: neither operation reads or changes
// anything, the status included.
TEST_F(Branch, FileModesDoNothing) {
  GCL_Status st;
  RPO_Branch branch(st, vob_, main_);
  ASSERT_TRUE(st.is_ok());
  // 5 and 7 are marks: a status reset or a mode written by either call would replace them.
  st.set(5);
  unsigned mode = 7;
  branch.file_mode(st, mode);
  branch.set_file_mode(st, 0600, S("c"));
  EXPECT_EQ(st.value(), 5);
  EXPECT_EQ(mode, 7u);
  // A second pass from an ok status shows that the first did not stay idle merely because st
  // already held a failure.
  st.set_ok();
  branch.file_mode(st, mode);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(mode, 7u);
  EXPECT_EQ(sim_test::calls("vob_obj_protect"), 0);
  EXPECT_EQ(sim_test::calls("vob_obj_protect_sid"), 0);
}

class DerivedObject : public RpoWorld<fs_test::element_world> {};

TEST_F(DerivedObject, LookupFallbackAndData) {
  // out.o carries 12 bytes of data and the group none, which is why get_fstat answers a size of 12
  // for one and RPO_E_NOT_FOUND for the other.
  uint32_t plain =
      sim_test::add_derived(ids_.replica, VOB_MTYPE_DERIVED_OBJECT, "/vobs/a/out.o", true, 12);
  uint32_t group =
      sim_test::add_derived(ids_.replica, VOB_MTYPE_DERIVED_OBJECT_GROUP, "/vobs/a/group", false);
  GCL_Status st;
  st.set(4);
  // element_ is no derived object, yet binding by dbid accepts it: unlike RPO_Branch, this
  // constructor makes no kind check and keeps the 4 set before.
  RPO_DerivedObject any(st, vob_, element_);
  EXPECT_EQ(st.value(), 4) << "no test, status untouched";

  RPO_DerivedObject by_path(st, selector(in_view("/vobs/a/out.o")));
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(by_path.dbid(), plain);
  tbs_fstat_db_s record{};
  by_path.get_fstat(st, record);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(record.size, 12);

  // The lookup refuses meta-type 22, the general resolution accepts it.
  RPO_DerivedObject fallback(st, selector(in_view("/vobs/a/group")));
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(fallback.dbid(), group);
  // The refused lookup prints its row even though the construction then succeeds. The same count
  // of 1 further down shows that the dbid selector added none.
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NOT_A_DERIVED_OBJECT_PATH), 1);
  fallback.get_fstat(st, record);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);

  RPO_DerivedObject element(st, selector("dbid:" + std::to_string(element_) + "@vob:/vobs/a"));
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NOT_A_DERIVED_OBJECT_MTYPE), 1);
  EXPECT_TRUE(element.body()->is_null());
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NOT_A_DERIVED_OBJECT_PATH), 1)
      << "a dbid selector skips the lookup";

  sim_test::fail("vob_do_oid_get_fstat_if_data");
  by_path.get_fstat(st, record);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
}

}  // namespace
