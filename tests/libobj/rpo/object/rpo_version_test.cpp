// Versions: meta-type checks, navigation, labels, checkout into a view and
// the version a view selects.
#include <gtest/gtest.h>

#include "fs_object_test_support.h"
#include "pfm.h"
#include "rpo_branch.h"
#include "rpo_element.h"
#include "rpo_label_type.h"
#include "rpo_label_type_list.h"
#include "rpo_status_codes.h"
#include "rpo_version.h"
#include "rpo_version_list.h"
#include "rpo_vob_object_update.h"
#include "sim_test_objects.h"

namespace {

using namespace fs_test;

// The world holds an element, /vobs/a/f.c, whose main branch has versions 0, 1 and 2, and
// version(n) gives their dbids. Tests reach a version by dbid, by selector or by its id within the
// element, then follow it to its neighbours, labels and views. Failures are planned with
// sim_test::fail just before the call they should hit and are used up by it, so a plan must not be
// separated from its call. Call counts and live cursors show which library steps ran and that
// listings clean up.
class Version : public RpoWorld<fs_test::element_world> {};

TEST_F(Version, MetaTypeChecksAndSelectors) {
  GCL_Status st;
  // The dbid belongs to the element, not to a version. A known wrong meta-type leaves the body
  // null, whereas the meta-type that cannot be read below leaves it bound.
  RPO_Version refused(st, vob_, element_);
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_TRUE(refused.body()->is_null());
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NOT_A_VERSION_MTYPE), 1);
  EXPECT_TRUE(contains(st.error_message(), vob_utl_mtype_to_str(VOB_MTYPE_FILE_ELEMENT)));

  st.set_ok();
  sim_test::fail("vob_obj_get_mtype");
  RPO_Version unread(st, vob_, version(1));
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_VERSION_MTYPE), 1);
  EXPECT_FALSE(unread.body()->is_null()) << "still bound";

  RPO_Version by_path(st, selector(in_view("/vobs/a/f.c")), false);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  // A plain path gives the version the view selects, here 2; the extended path below names version
  // 0 itself.
  EXPECT_EQ(by_path.dbid(), version(2));
  RPO_Version extended(st, selector(in_view("/vobs/a/f.c%%/main/0")), false);
  EXPECT_EQ(extended.dbid(), version(0));

  RPO_Version vob_selector(st, selector("vob:/vobs/a"), false);
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND) << "a VOB selector goes straight to the general resolution";
  // The two calls come from by_path and extended; the VOB selector added none.
  EXPECT_EQ(sim_test::calls("vob_resolve_ver"), 2);

  sim_test::fail("vob_resolve_ver");
  // The general resolution is the other route to an object, so it has to fail too before the path
  // counts as no version.
  sim_test::fail("vob_resolve_general");
  RPO_Version missing(st, selector(in_view("/vobs/a/f.c")), false);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NOT_A_VERSION_PATH), 1);
  EXPECT_TRUE(missing.body()->is_null());

  RPO_Element element(st, vob_, element_);
  RPO_Version by_id(st, element, S("/main/1"));
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(by_id.dbid(), version(1));
  RPO_Version no_id(st, element, S("/main/9"));
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_TRUE(no_id.body()->is_null());
}

TEST_F(Version, NavigationAndIdString) {
  GCL_Status st;
  RPO_Version v1(st, vob_, version(1));
  RPO_Version pred;
  v1.predecessor(st, pred);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(pred.dbid(), version(0));
  // The same handle is object and output, so the call must have read its own version before it
  // writes the result. Having no predecessor is not an error: the status stays ok and the handle
  // becomes null.
  pred.predecessor(st, pred);
  EXPECT_TRUE(st.is_ok()) << "version 0 has none";
  EXPECT_TRUE(pred.is_null());
  // The handle is filled again so that the null after the failed call proves that the call cleared
  // it.
  pred = v1;
  sim_test::fail("vob_ver_get_pred_ver", 1, 3330);
  v1.predecessor(st, pred);
  EXPECT_EQ(st.value(), 3330);
  EXPECT_TRUE(pred.is_null()) << "no predecessor known after a failed call";
  RPO_Element element;
  v1.element(st, element);
  EXPECT_EQ(element.dbid(), element_);
  RPO_Branch branch;
  v1.branch(st, branch);
  EXPECT_EQ(branch.dbid(), main_);
  GCL_String id;
  v1.id_string(st, id);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(str(id), "/main/1");

  for (const char* call : {"vob_ver_get_elem", "vob_ver_get_branch", "vob_ver_get_idstr"}) {
    sim_test::fail(call);
    v1.element(st, element);
    v1.branch(st, branch);
    v1.id_string(st, id);
    // The three calls share one status and each sets it anew, so what remains is the answer of
    // id_string(). It is ok in the passes where the element or branch call failed, and not ok in
    // the last pass.
    EXPECT_EQ(st.value() == 0, std::string(call) != "vob_ver_get_idstr") << call;
  }
  EXPECT_TRUE(element.is_null() || element.dbid() == element_);
  // Failing the branch call alone makes its own code visible, which the loop above could not show.
  sim_test::fail("vob_ver_get_branch");
  v1.branch(st, branch);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_TRUE(branch.is_null()) << "a null handle after a failed call";
}

class VersionLabels : public RpoWorld<fs_test::element_world> {
 protected:
  void SetUp() override {
    RpoWorldTest::SetUp();
    // Twenty labels are more than one batch of 16, so a full listing needs a second batch.
    for (int i = 0; i < 20; ++i) {
      uint32_t l =
          sim_test::add_named_object(ids_.replica, VOB_MTYPE_LABEL_TYPE, "L" + std::to_string(i));
      labels_.push_back(l);
      sim_test::add_label(ids_.replica, version(1), l);
    }
  }
  // Label dbids in the order they were attached; listings are expected in this same order.
  std::vector<uint32_t> labels_;
};

TEST_F(VersionLabels, CountsZeroSomeAndAll) {
  GCL_Status st;
  RPO_Version v1(st, vob_, version(1));
  RPO_LabelTypeList list(8);
  // A stale entry is put in first, to show that a count of 0 still empties the list, although the
  // library is not asked for labels.
  list.Append(RPO_LabelType());
  v1.labels(st, list, 0);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(list.Length(), 0u);
  EXPECT_EQ(sim_test::calls("vob_ver_next_labels"), 0);

  v1.labels(st, list, 3);
  EXPECT_TRUE(st.is_ok());
  ASSERT_EQ(list.Length(), 3u);
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(list[i].dbid(), labels_[i]);
  // A count below the batch size is passed on as it is, so no more labels are fetched than wanted.
  EXPECT_EQ(sim_test::last_args("vob_ver_next_labels").at(2), "3");
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);

  // Any negative count stands for all labels, not just -1.
  for (int all : {-1, -7}) {
    long before = sim_test::calls("vob_ver_next_labels");
    v1.labels(st, list, all);
    EXPECT_TRUE(st.is_ok());
    ASSERT_EQ(list.Length(), 20u);
    EXPECT_EQ(list[19].dbid(), labels_[19]);
    // The last call still asks for a full 16, even though 4 labels were left after the first
    // batch.
    EXPECT_EQ(sim_test::last_args("vob_ver_next_labels").at(2), "16");
    EXPECT_EQ(sim_test::calls("vob_ver_next_labels") - before, 3) << "16, 4, the end";
  }
  RPO_Version none;
  // A null version has no labels and gives no error; the 20 entries of the listing before must be
  // gone.
  none.labels(st, list, -1);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(list.Length(), 0u);
}

TEST_F(VersionLabels, UnwindingOnTheSecondBatch) {
  GCL_Status st;
  RPO_Version v1(st, vob_, version(1));
  RPO_LabelTypeList list(8);
  // The second batch call throws with status 55. The cursor must be closed on the way out, and the
  // exception must reach the caller.
  sim_test::raise_in("vob_ver_next_labels", 2, 55);
  try {
    v1.labels(st, list, -1);
    ADD_FAILURE() << "the unwinding passes on";
  } catch (const pfm_unwind& e) {
    EXPECT_EQ(e.status, 55);
  }
  EXPECT_EQ(list.Length(), 16u) << "the first batch kept";
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);

  // The same point fails again, this time by an ordinary status. The length is 16 and not 32
  // because the list is emptied before it is filled.
  sim_test::fail("vob_ver_next_labels", 2);
  v1.labels(st, list, -1);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(list.Length(), 16u);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

TEST_F(VersionLabels, AttachAndRemove) {
  uint32_t rel = sim_test::add_named_object(ids_.replica, VOB_MTYPE_LABEL_TYPE, "REL");
  GCL_Status st;
  RPO_LabelType type(st, vob_, rel);
  RPO_Version v0(st, vob_, version(0));
  v0.label(st, type, S("mark"), false);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  // The library is given the label type's name, not its dbid.
  EXPECT_EQ(sim_test::last_args("vob_ver_add_label").at(3), "REL");
  RPO_Version v2(st, vob_, version(2));
  v2.label(st, type, S("again"), false);
  EXPECT_FALSE(st.is_ok()) << "on another version already";
  // With the last argument true, the label moves from version 0 to version 2; with false, the call
  // before was refused.
  v2.label(st, type, S("moved"), true);
  EXPECT_TRUE(st.is_ok());

  // The label has moved away, so removal stops at the test for its presence and nothing is
  // dropped.
  v0.remove_label(st, type, S("gone"));
  EXPECT_EQ(st.value(), RPO_E_NOT_APPLICABLE);
  EXPECT_EQ(sim_test::calls("vob_ver_drop_label"), 0);
  sim_test::fail("vob_ver_has_label", 1, 3332);
  v2.remove_label(st, type, S("gone"));
  EXPECT_EQ(st.value(), 3332);
  EXPECT_EQ(sim_test::calls("vob_ver_drop_label"), 0) << "not dropped when unknown";
  // The planned failure is used up, so the same request now goes through and makes the first and
  // single drop call.
  v2.remove_label(st, type, S("gone"));
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::calls("vob_ver_drop_label"), 1);
}

// A label type that cannot be read ends the listing with its code; it was
// appended before the test, and the cursor is closed.
TEST_F(VersionLabels, AnUnreadableLabelTypeEndsTheListing) {
  GCL_Status st;
  RPO_Version v1(st, vob_, version(1));
  RPO_LabelTypeList list(8);
  // The plan is made after v1 was built, so its own meta-type read does not count: the third read
  // is that of the third label type, which gives a list of 3.
  sim_test::fail("vob_obj_get_mtype", 3, 3331, "label type unreadable\n");
  v1.labels(st, list, -1);
  EXPECT_EQ(st.value(), 3331);
  EXPECT_EQ(str(st.error_message()), "") << "the type's messages stay with it";
  EXPECT_EQ(list.Length(), 3u);
  EXPECT_EQ(sim_test::calls("vob_ob_cursor_close"), 1);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

TEST_F(Version, CheckoutToViewFlagsAndTheCommentEvent) {
  const struct {
    bool first, second;
    // The flags start at 65. The first switch takes away 1 (65 to 64) and the second adds 128 (65
    // to 193); both together give 192.
    const char* flags;
  } cases[] = {{false, false, "65"}, {true, false, "64"}, {false, true, "193"}, {true, true, "192"}};
  int n = 0;
  for (const auto& c : cases) {
    // Each case has its own element, h0.c to h3.c, so a checkout made in one case cannot affect
    // the next.
    std::string path = "/vobs/a/h" + std::to_string(n++) + ".c";
    uint32_t elem = sim_test::add_element(ids_.replica, path, false, 1);
    uint32_t latest = sim_test::latest_version(ids_.replica, sim_test::main_branch(ids_.replica, elem));
    GCL_Status st;
    RPO_Version ver(st, vob_, latest);
    EXPECT_EQ(ver.body()->comment_event_type(), VOB_EVKIND_CREATION);
    ver.checkout_to_view(st, view_tag(), S("co"), c.first, c.second);
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    auto args = sim_test::last_args("cmd_utl_checkout");
    EXPECT_EQ(args.at(9), c.flags);
    EXPECT_EQ(args.at(1), in_view(path));
    RPO_Element element(st, vob_, elem);
    RPO_Version selected;
    RPO_Version::version_in_view(st, element, view_tag(), selected, false);
    EXPECT_TRUE(st.is_ok());
    // After the checkout the view selects the checked-out version, whose comment belongs to the
    // checkout event and no longer to the creation.
    EXPECT_EQ(selected.body()->comment_event_type(), VOB_EVKIND_CHECKOUT);
  }

  GCL_Status st;
  RPO_Version ver(st, vob_, version(2));
  sim_test::fail("vob_ver_is_checked_out");
  // The method has no status to return, so an unreadable checkout state goes to the internal error
  // log and the answer falls back to creation.
  EXPECT_EQ(ver.body()->comment_event_type(), VOB_EVKIND_CREATION);
  ASSERT_EQ(sim_test::internal_errors().size(), 1u);
  EXPECT_EQ(sim_test::internal_errors()[0].line, 823);
  EXPECT_EQ(sim_test::internal_errors()[0].position, RPO_MSG_CHECKOUT_STATE_FAILED);
  sim_test::clear_internal_errors();

  long before = sim_test::calls("cmd_utl_checkout");
  sim_test::fail("vob_ver_get_elem");
  ver.checkout_to_view(st, view_tag(), S("co"), false, false);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  // Without its element the version has no path to check out, so the checkout command is not
  // reached.
  EXPECT_EQ(sim_test::calls("cmd_utl_checkout"), before);
}

TEST_F(Version, VersionInViewChecksItsArguments) {
  GCL_Status st;
  RPO_Version out;
  RPO_Version::version_in_view(st, RPO_Element(), view_tag(), out, false);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  ASSERT_FALSE(sim_test::internal_errors().empty());
  // The two arguments are checked on lines of their own, 119 for the element and 120 for the view
  // tag, which tells the two failures apart.
  EXPECT_EQ(sim_test::internal_errors().back().line, 119);
  RPO_Element element(st, vob_, element_);
  RPO_Version::version_in_view(st, element, RPO_ViewTag(), out, false);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_EQ(sim_test::internal_errors().back().line, 120);
  sim_test::clear_internal_errors();

  // Pinning version 0 makes the answer differ from the latest version, so the result must come
  // from the view.
  sim_test::pin_version("v1", ids_.replica, element_, version(0));
  RPO_Version::version_in_view(st, element, view_tag(), out, true);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(out.dbid(), version(0));
  EXPECT_EQ(sim_test::last_args("vob_elem_get_view_version").at(3), "1");

  // A refusal of the library: its code, the output as it was.
  sim_test::fail("vob_elem_get_view_version", 1, 3458);
  RPO_Version::version_in_view(st, element, view_tag(), out, false);
  EXPECT_EQ(st.value(), 3458);
  // Unlike predecessor(), which nulls its output on failure, this call leaves the version found
  // before.
  EXPECT_EQ(out.dbid(), version(0));
}

TEST_F(Version, UpdateIsTheObjectsUpdate) {
  GCL_Status st;
  RPO_Version v1(st, vob_, version(1));
  RPO_VobObjectUpdate comment;
  comment.SetComments("reworded");
  v1.update(st, comment, S("why"));
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  GCL_String text;
  v1.comments(st, text);
  EXPECT_STREQ(text.c_str(), "reworded");

  // This record claims to have changes but is not of a kind for VOB objects, so it must be refused
  // for its kind before anything is applied.
  struct Foreign : RPO_Update {
    UpdateType IsA() const override { return TypeObjUpdate; }
    bool IsKindOf(UpdateType t) const override { return t == TypeObjUpdate; }
    bool Changed() const override { return true; }
  } foreign;
  v1.update(st, foreign, S("why"));
  EXPECT_EQ(st.value(), RPO_E_NOT_APPLICABLE);
  v1.comments(st, text);
  EXPECT_STREQ(text.c_str(), "reworded");
}

TEST_F(Version, ASnapshotPathGoesThroughTheViewAndTheReplica) {
  sim_test::ViewSpec spec;
  spec.tag = "snap";
  spec.region = kRegion;
  spec.snapshot = true;
  spec.snapshot_root = tmp().path() + "/snap";
  sim_test::add_view(spec);
  std::string path = spec.snapshot_root + "/vobs/a/f.c";
  GCL_Status st;
  RPO_Version selected(st, selector(path), true);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(selected.dbid(), version(2));
  // A snapshot path is looked up in the view's workspace, its replica registered and the oid
  // turned into a dbid; the resolution used for other paths is not called.
  EXPECT_EQ(sim_test::calls("vob_resolve_ver"), 0);
  EXPECT_EQ(sim_test::calls("vob_ob_register_replica"), 1);

  // The three steps fail one after another. Each time the general resolution is failed as well, so
  // that it cannot give an object instead.
  for (const char* call : {"view_ws_lookup_pn", "vob_ob_register_replica", "vob_obj_oid_to_dbid"}) {
    long lookups = sim_test::calls("view_ws_lookup_pn");
    sim_test::fail(call);
    sim_test::fail("vob_resolve_general");
    RPO_Version missing(st, selector(path), true);
    EXPECT_EQ(st.value(), sim_test::kPlannedFailure) << call;
    EXPECT_TRUE(missing.body()->is_null()) << call;
    // The workspace lookup is the first step and runs once in each pass, also when a later step is
    // the one that fails.
    EXPECT_EQ(sim_test::calls("view_ws_lookup_pn"), lookups + 1) << call;
  }
  // One row for each failing pass; the successful selection printed none.
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NOT_A_VERSION_PATH), 3);
}

TEST_F(Version, AListAndFileModesThatDoNothing) {
  GCL_Status st;
  RPO_VersionList list(4);
  for (uint32_t n = 0; n < 3; ++n) list.Append(RPO_Version(st, vob_, version(n)));
  EXPECT_EQ(list.Length(), 3u);
  EXPECT_EQ(list[2].dbid(), version(2));
  // The status 5 and the mode 7 are marks: both calls must leave them as they are, so a caller
  // cannot take the untouched mode for an answer.
  st.set(5);
  unsigned mode = 7;
  list[0].file_mode(st, mode);
  list[0].set_file_mode(st, 0600, S("c"));
  EXPECT_EQ(st.value(), 5);
  EXPECT_EQ(mode, 7u);
  EXPECT_EQ(sim_test::calls("vob_obj_protect"), 0);
}

}  // namespace
