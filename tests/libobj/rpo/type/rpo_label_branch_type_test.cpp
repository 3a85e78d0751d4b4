// Tests of RPO_LabelType, RPO_LabelTypeUpdate, RPO_BranchType and RPO_BranchTypeUpdate.
// Label and branch types: which values a redefinition reads back and in
// what order it sends them, taken from the recorder; a failed read-back
// sends nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "rpo_branch_type.h"
#include "rpo_label_type.h"
#include "rpo_lock.h"
#include "rpo_type_obj.h"
#include "libobj/rpo/rpo_test.h"

namespace {

// Needs no types in advance: the tests add their own with chosen facts, and then look at what the
// recorder saw.
class RpoLabelBranchType : public RpoWorld<rpo_test::open_vob> {};

// occurs, globalness, 0, master kind, then the view context and the event.
std::vector<std::string> label_args(vob_occurs_t occurs, vob_globalness_t glob,
                                    vob_master_kind_t kind) {
  // The numbers are turned into strings because the recorder holds arguments as text. The third
  // position is a constant 0.
  return {std::to_string(occurs), std::to_string(glob), "0", std::to_string(kind)};
}
// The length is capped, so a call that was not recorded, or has fewer arguments, gives a failed
// comparison instead of a read past the end.
std::vector<std::string> head(const std::vector<std::string>& a, size_t n) {
  return std::vector<std::string>(a.begin(), a.begin() + std::min(n, a.size()));
}

// The library call takes occurs, globalness and master kind together, so what the record leaves
// unset must be filled in. Occurs and master kind are read from the type; globalness has an as-is
// value and is never read.
TEST_F(RpoLabelBranchType, LabelRedefinitionReadsBackWhatIsUnset) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the lambdas capture nothing.
    void (*fill)(RPO_LabelTypeUpdate&);
    std::vector<std::string> sent;
    std::vector<const char*> read;
  } cases[] = {
      {"globalness only",
       [](RPO_LabelTypeUpdate& r) { r.SetGlobalness(VOB_GLOBALNESS_GLOBAL); },
       label_args(VOB_OCCURS_VER_PER_BRANCH, VOB_GLOBALNESS_GLOBAL, VOB_MASTER_UNSHARED),
       {"vob_type_get_master_kind", "vob_type_get_occurs"}},
      {"master kind only",
       [](RPO_LabelTypeUpdate& r) { r.SetMasterKind(VOB_MASTER_SHARED); },
       label_args(VOB_OCCURS_VER_PER_BRANCH, VOB_GLOBALNESS_AS_IS, VOB_MASTER_SHARED),
       {"vob_type_get_occurs"}},
      {"occurs only",
       [](RPO_LabelTypeUpdate& r) { r.SetOccurs(VOB_OCCURS_VER_PER_VER); },
       label_args(VOB_OCCURS_VER_PER_VER, VOB_GLOBALNESS_AS_IS, VOB_MASTER_UNSHARED),
       {"vob_type_get_master_kind"}},
      {"all three",
       [](RPO_LabelTypeUpdate& r) {
         // The none and null values are still values that were set: they are sent as given and
         // cause no read.
         r.SetOccurs(VOB_OCCURS_VER_PER_ELEM);
         r.SetGlobalness(VOB_GLOBALNESS_NONE);
         r.SetMasterKind(VOB_MASTER_NULL);
       },
       label_args(VOB_OCCURS_VER_PER_ELEM, VOB_GLOBALNESS_NONE, VOB_MASTER_NULL),
       {}},
  };
  for (const Case& c : cases) {
    GCL_Status st;
    // The stored globalness is local, so a read-back would send local where the table expects
    // as-is. The case text goes into the name to keep the four types apart.
    uint32_t d =
        add_type(VOB_MTYPE_LABEL_TYPE, std::string("L") + c.what,
                 values(VOB_OCCURS_VER_PER_BRANCH, VOB_GLOBALNESS_LOCAL, VOB_MASTER_UNSHARED));
    RPO_LabelType t(st, vob(), d);
    const char* reads[] = {"vob_type_get_master_kind", "vob_type_get_occurs",
                           "vob_type_get_globalness"};
    long before[3];
    // Counters run across the cases, so the reads of this case are measured from here.
    for (int i = 0; i < 3; ++i) before[i] = sim_test::calls(reads[i]);
    RPO_LabelTypeUpdate record;
    c.fill(record);
    t.update(st, record, "c");
    EXPECT_TRUE(st.is_ok()) << c.what << ": " << st.error_message().c_str();
    EXPECT_EQ(head(sent("vob_lbtype_redefine"), 4), c.sent) << c.what;
    for (int i = 0; i < 3; ++i) {
      bool expected = std::find_if(c.read.begin(), c.read.end(), [&](const char* r) {
                        // Compared as std::string, because comparing two const char pointers would
                        // compare addresses.
                        return std::string(r) == reads[i];
                      }) != c.read.end();
      // An expected read must happen exactly once and the others not at all. No case lists the
      // globalness read, so its count must stay 0 throughout.
      EXPECT_EQ(sim_test::calls(reads[i]) - before[i], expected ? 1 : 0) << c.what << ": " << reads[i];
    }
  }
}

TEST_F(RpoLabelBranchType, LabelRedefinitionStoresAndRecordsAnEvent) {
  GCL_Status st;
  uint32_t d = add_type(VOB_MTYPE_LABEL_TYPE, "REL",
                        values(VOB_OCCURS_VER_PER_ELEM, VOB_GLOBALNESS_LOCAL, VOB_MASTER_SHARED));
  RPO_LabelType t(st, vob(), d);
  RPO_LabelTypeUpdate record;
  // Only globalness changes, from local to global. The occurs and master kind checked below
  // survive because they were read back and sent again.
  record.SetGlobalness(VOB_GLOBALNESS_GLOBAL);
  t.update(st, record, "made global");
  EXPECT_TRUE(st.is_ok());
  sim_test::TypeFacts now = facts(d);
  EXPECT_EQ(now.occurs, VOB_OCCURS_VER_PER_ELEM);
  EXPECT_EQ(now.globalness, VOB_GLOBALNESS_GLOBAL);
  EXPECT_EQ(now.master_kind, VOB_MASTER_SHARED);
  std::vector<std::string> a = sent("vob_lbtype_redefine");
  // Four values, then the view context at 4 and the event at 5, which makes six.
  ASSERT_EQ(a.size(), 6u);
  EXPECT_NE(a[5], "(null)") << "an event record goes with it";
}

TEST_F(RpoLabelBranchType, NoBitSetMakesNoCall) {
  GCL_Status st;
  RPO_LabelType label(st, vob(), add_type(VOB_MTYPE_LABEL_TYPE, "REL"));
  RPO_BranchType branch(st, vob(), add_type(VOB_MTYPE_BRANCH_TYPE, "dev"));
  RPO_LabelTypeUpdate l;
  // A comment belongs to the object part of the record and sets no redefinition bit, so update()
  // must skip the type call and still change the comment, once for the label and once for the
  // branch.
  l.SetComments("only a comment");
  RPO_BranchTypeUpdate b;
  b.SetComments("only a comment");
  label.update(st, l, "c");
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  branch.update(st, b, "c");
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::calls("vob_lbtype_redefine"), 0);
  EXPECT_EQ(sim_test::calls("vob_brtype_redefine"), 0);
  EXPECT_EQ(sim_test::calls("vob_event_change_comment"), 2) << "the object part still runs";
  // Calling redefine() directly, without update() in front, must also be harmless when no bit is
  // set.
  GCL_Status direct(st);
  label.body()->redefine(direct, l, "c");
  EXPECT_TRUE(direct.is_ok());
}

TEST_F(RpoLabelBranchType, BranchRedefinitionNeverSendsAMasterKind) {
  GCL_Status st;
  uint32_t d =
      add_type(VOB_MTYPE_BRANCH_TYPE, "dev",
               values(VOB_OCCURS_VER_PER_BRANCH, VOB_GLOBALNESS_GLOBAL, VOB_MASTER_UNSHARED));
  RPO_BranchType t(st, vob(), d);
  RPO_BranchTypeUpdate record;
  // The record sets nothing but a master kind, which the branch call has no place for. The call is
  // still made, with the occurs read back (2) and globalness as is (3), and the stored master kind
  // stays unshared.
  record.SetMasterKind(VOB_MASTER_SHARED);
  ASSERT_TRUE(record.Redefined());
  t.update(st, record, "c");
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  // occurs, globalness, 0, view context, event: no master kind.
  std::vector<std::string> a = sent("vob_brtype_redefine");
  // Five arguments, one fewer than for a label type.
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(head(a, 3), (std::vector<std::string>{"2", "3", "0"}));
  EXPECT_EQ(sim_test::calls("vob_type_get_master_kind"), 0);
  EXPECT_EQ(facts(d).master_kind, VOB_MASTER_UNSHARED);

  // With occurs set in the record there is nothing left to read for a branch type, so this count
  // must not move.
  long reads = sim_test::calls("vob_type_get_occurs");
  RPO_BranchTypeUpdate occurs_only;
  occurs_only.SetOccurs(VOB_OCCURS_VER_PER_VER);
  t.update(st, occurs_only, "c");
  EXPECT_EQ(head(sent("vob_brtype_redefine"), 3), (std::vector<std::string>{"3", "3", "0"}));
  EXPECT_EQ(sim_test::calls("vob_type_get_occurs"), reads);
  EXPECT_EQ(facts(d).occurs, VOB_OCCURS_VER_PER_VER);
}

TEST_F(RpoLabelBranchType, AFailedReadBackSendsNothing) {
  GCL_Status st;
  RPO_LabelType label(st, vob(), add_type(VOB_MTYPE_LABEL_TYPE, "REL"));
  RPO_BranchType branch(st, vob(), add_type(VOB_MTYPE_BRANCH_TYPE, "dev"));
  // A label redefinition can need two reads, a branch redefinition only the occurs, which gives
  // three ways to fail.
  struct Case {
    const char* read;
    bool label;
  } cases[] = {{"vob_type_get_master_kind", true},
               {"vob_type_get_occurs", true},
               {"vob_type_get_occurs", false}};
  for (const Case& c : cases) {
    sim_test::fail(c.read, 1, 3220, "cannot read");
    GCL_Status rs;
    if (c.label) {
      RPO_LabelTypeUpdate r;
      // Setting only globalness leaves occurs, and for the label also the master kind, to be read
      // back, so the planned fault is sure to be met.
      r.SetGlobalness(VOB_GLOBALNESS_LOCAL);
      label.body()->redefine(rs, r, "c");
    } else {
      RPO_BranchTypeUpdate r;
      r.SetGlobalness(VOB_GLOBALNESS_LOCAL);
      branch.body()->redefine(rs, r, "c");
    }
    EXPECT_EQ(rs.value(), 3220) << c.read;
    EXPECT_NE(std::string(rs.error_message().c_str()).find("cannot read"), std::string::npos);
  }
  // Counted over the three rounds: a value that could not be read stops the redefinition before
  // its library call.
  EXPECT_EQ(sim_test::calls("vob_lbtype_redefine"), 0);
  EXPECT_EQ(sim_test::calls("vob_brtype_redefine"), 0);

  // The library's own refusal reaches the caller.
  sim_test::fail("vob_lbtype_redefine", 1, 3221);
  RPO_LabelTypeUpdate r;
  // Occurs and master kind are both set so that no read is needed, and the failure can only come
  // from the redefine call itself.
  r.SetOccurs(VOB_OCCURS_VER_PER_ELEM);
  r.SetMasterKind(VOB_MASTER_SHARED);
  label.body()->redefine(st, r, "c");
  EXPECT_EQ(st.value(), 3221);
}

}  // namespace

namespace {

// A type defined as global in one vob and copied into another: the copy is found by name locally,
// yet its lock is looked up at the global type.
TEST_F(RpoLabelBranchType, ALocalCopyOfAGlobalType) {
  sim_test::VobSpec admin_spec;
  admin_spec.tag = "/vobs/admin";
  sim_test::VobIds admin = sim_test::add_vob(admin_spec);
  sim_test::TypeFacts global_facts =
      values(VOB_OCCURS_VER_PER_ELEM, VOB_GLOBALNESS_GLOBAL, VOB_MASTER_SHARED);
  uint32_t global =
      sim_test::add_type(admin.replica, VOB_MTYPE_LABEL_TYPE, "RELEASE", global_facts);
  uint32_t local = sim_test::add_local_type_copy(replica(), admin.replica, global);
  // The lock is placed on the type in the admin vob only; the local copy gets none of its own.
  sim_test::set_object_lock(admin.replica, global, true);

  GCL_Status st;
  RPO_TypeObj by_name(st, vob(), RPO_MetaType(VOB_MTYPE_LABEL_TYPE), "RELEASE");
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // The name exists in both vobs, and the lookup must return the dbid of the copy in the vob that
  // was asked.
  EXPECT_EQ(by_name.dbid(), local);
  RPO_LabelType copy(st, vob(), local);
  // Starts at 0, so the 1 expected below must have been written by the read.
  vob_globalness_t glob = 0;
  copy.globalness(st, glob);
  EXPECT_EQ(glob, 1);
  RPO_Lock lock;
  copy.lock_info(st, lock);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  // As only the global type was locked, a lock that is not null shows that the query followed the
  // copy to its global type.
  EXPECT_FALSE(lock.is_null()) << "the global type's lock";
}

}  // namespace
