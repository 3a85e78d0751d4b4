// Named objects: the checked (VOB, dbid) constructor keeps its binding, the
// selector lookups print the right rows for a wrong kind (39), a wrong
// meta-type (24) and nothing found (23), name() falls back to the dbid
// selector, and a failed rename stops an update before anything else.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "libobj/rpo/rpo_test.h"
#include "rpo_msg_tables.h"
#include "rpo_named_obj.h"
#include "rpo_named_obj_list.h"
#include "rpo_named_obj_update.h"
#include "rpo_status_codes.h"
#include "rpo_vob_object.h"
#include "vob_obj.h"

namespace {

using namespace rpo_test;

// The tests plant objects in the simulated VOB with add_named and add_plain, then reach them
// through RPO_NamedObj handles or bare RPO_NamedObjRep bodies. Outcomes are read from the
// GCL_Status, from the rows recorded for _rpo_rpo_msg_table, and from the simulator's call counts
// and internal error log. One GCL_Status is passed to several calls in a row, so an assertion on
// it has to stand directly after the call it judges.
class RpoNamedObj : public RpoWorld<rpo_test::open_vob> {};

TEST_F(RpoNamedObj, RowPositions) {
  // Later tests compare the last printed row with the bare numbers 23, 24 and 39, so a shifted
  // table shows up here under the constant's name.
  EXPECT_EQ(RPO_MSG_OBJECT_NOT_FOUND_BY_SELECTOR, 23);
  EXPECT_EQ(RPO_MSG_SELECTOR_MTYPE_MISMATCH, 24);
  EXPECT_EQ(RPO_MSG_NOTHING_SELECTED, 39);
}

TEST_F(RpoNamedObj, CheckedConstructorKeepsTheBinding) {
  for (int mtype : {VOB_MTYPE_VIEW_PRIVATE_FILE, VOB_MTYPE_DERIVED_OBJECT_FILE}) {
    uint32_t d = add_plain(mtype);
    GCL_Status st;
    RPO_NamedObj o(st, vob(), d, true);
    EXPECT_EQ(st.value(), RPO_E_BAD_OBJECT) << mtype;
    EXPECT_EQ(o.dbid(), d);
    // The count is taken after the checked constructor has run. The unchecked one must add nothing
    // to it, and it also turns the status from RPO_E_BAD_OBJECT back to ok for the same dbid.
    long asked = sim_test::calls("vob_obj_get_mtype");
    RPO_NamedObj unchecked(st, vob(), d, false);
    EXPECT_TRUE(st.is_ok());
    EXPECT_EQ(sim_test::calls("vob_obj_get_mtype"), asked);
  }
  const vob_mtype_t named[] = {VOB_MTYPE_NAMED_OBJECT, VOB_MTYPE_LABEL_TYPE, VOB_MTYPE_POOL,
                               VOB_MTYPE_NAMED_FIRST, VOB_MTYPE_MAX};
  for (vob_mtype_t mtype : named) {
    GCL_Status st;
    RPO_NamedObj o(st, vob(), add_named(mtype, "n" + std::to_string(mtype)), true);
    EXPECT_TRUE(st.is_ok()) << mtype;
  }
}

TEST_F(RpoNamedObj, ByName) {
  uint32_t d = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  GCL_Status st;
  RPO_NamedObj found(st, vob(), RPO_MetaType(VOB_MTYPE_LABEL_TYPE), GCL_String("REL1"));
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(found.dbid(), d);
  // The status is still ok from the lookup before, so the code seen next comes from this miss.
  RPO_NamedObj missing(st, vob(), RPO_MetaType(VOB_MTYPE_LABEL_TYPE), GCL_String("REL9"));
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_TRUE(missing.is_null());
}

TEST_F(RpoNamedObj, SelectorOfTheExpectedKind) {
  uint32_t d = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  RPO_ObjSelector::Kind lbtype(VOB_OBJSEL_KIND_LBTYPE);
  GCL_Status st;
  RPO_NamedObjRep rep(st, sel("lbtype:REL1@vob:" + vob_tag()), lbtype);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(rep.dbid(), d);
  // Resolving through a selector does not store that selector in the body.
  EXPECT_TRUE(rep.cached_selector().is_null());

  // Counting before the failing lookup proves that it prints exactly one row, not merely that the
  // last row is 23.
  size_t before = rows_of(_rpo_rpo_msg_table).size();
  RPO_NamedObjRep none(st, sel("lbtype:REL9@vob:" + vob_tag()), lbtype);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_TRUE(none.is_null());
  EXPECT_EQ(rows_of(_rpo_rpo_msg_table).size(), before + 1);
  EXPECT_EQ(rows_of(_rpo_rpo_msg_table).back(), 23);
  EXPECT_NE(std::string(st.error_message().c_str()).find("lbtype:REL9@vob:" + vob_tag()),
            std::string::npos);
}

TEST_F(RpoNamedObj, SelectorOfAnotherKind) {
  uint32_t label = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  uint32_t branch = add_named(VOB_MTYPE_BRANCH_TYPE, "dev");
  RPO_ObjSelector::Kind lbtype(VOB_OBJSEL_KIND_LBTYPE);
  GCL_Status st;
  // A dbid selector is not of the lbtype kind, so acceptance depends on the meta-type of the
  // object it leads to: the label passes and the branch type below gets row 24.
  RPO_NamedObjRep ok(st, sel(dbid_selector(label)), lbtype);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(ok.dbid(), label);

  RPO_NamedObjRep wrong(st, sel(dbid_selector(branch)), lbtype);
  EXPECT_EQ(st.value(), RPO_E_BAD_OBJECT);
  EXPECT_EQ(wrong.dbid(), branch);  // stays bound
  EXPECT_EQ(rows_of(_rpo_rpo_msg_table).back(), 24);

  // A path is refused for its kind and leaves the body null, unlike the wrong meta-type above,
  // which keeps its binding.
  RPO_NamedObjRep kind1(st, sel(vob_tag() + "/file.c"), lbtype);
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_EQ(rows_of(_rpo_rpo_msg_table).back(), 39);
  EXPECT_TRUE(kind1.is_null());
}

TEST_F(RpoNamedObj, NamesAndTheirFallback) {
  uint32_t d = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  uint32_t unnamed = add_plain(VOB_MTYPE_VIEW_PRIVATE_FILE);
  GCL_Status st;
  RPO_NamedObj o(st, vob(), d, false);
  EXPECT_STREQ(o.name().c_str(), "REL1");
  // The handle was made before the rename, yet the next name() must give REL2 and not an earlier
  // answer.
  o.set_name(st, "REL2", "renamed");
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  GCL_String name;
  o.name(st, name);
  EXPECT_STREQ(name.c_str(), "REL2");

  RPO_NamedObj plain(st, vob(), unnamed, false);
  std::string fallback = plain.name().c_str();
  EXPECT_NE(fallback.find(std::to_string(unnamed)), std::string::npos) << fallback;
  EXPECT_NE(fallback, "<name not available>");
  // Neither the name nor the dbid selector: a text that says so.
  sim_test::fail("vob_utl_parse_objsel");
  EXPECT_STREQ(plain.name().c_str(), "<name not available>");

  RPO_NamedObj null;
  // The log is emptied first so that the size of 2 counts just the two calls on the null handle.
  sim_test::clear_internal_errors();
  null.name(st, name);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  null.set_name(st, "x", "");
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  ASSERT_EQ(sim_test::internal_errors().size(), 2u);
  EXPECT_EQ(sim_test::internal_errors()[0].line, 201);
  EXPECT_EQ(sim_test::internal_errors()[1].line, 270);
  for (const auto& logged : sim_test::internal_errors())
    EXPECT_EQ(logged.source, "libobj/rpo/rpo_named_obj_rep");
  // The one call is the rename to REL2; set_name() on the null handle stopped before reaching the
  // library.
  EXPECT_EQ(sim_test::calls("vob_obj_set_name"), 1);
}

TEST_F(RpoNamedObj, FailedRenameStopsTheUpdate) {
  uint32_t d = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  add_named(VOB_MTYPE_LABEL_TYPE, "TAKEN");
  GCL_Status st;
  RPO_NamedObj o(st, vob(), d, false);
  RPO_NamedObjUpdate u;
  // The record asks for a rename and a comment. The rename must be tried first, because a comment
  // changed before the refusal would remain on an object whose update failed.
  u.SetName("TAKEN");
  u.SetComments("never");
  o.update(st, u, "why");
  EXPECT_EQ(st.value(), VOB_E_NAME_TAKEN);
  EXPECT_EQ(sim_test::calls("vob_event_change_comment"), 0);
  EXPECT_EQ(sim_test::object_facts(replica(), d).name, "REL1");

  RPO_VobObjectUpdate comments_only;  // not a named record: straight to the base
  comments_only.SetComments("fine");
  o.update(st, comments_only, "why");
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  GCL_String text;
  o.comments(st, text);
  EXPECT_STREQ(text.c_str(), "fine");

  // The same record is used again with a free name, which shows that the earlier refusal does not
  // stick to the handle.
  u.SetName("REL3");
  o.update(st, u, "why");
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::object_facts(replica(), d).name, "REL3");
}

TEST_F(RpoNamedObj, ConversionSelectorAndPrintOut) {
  uint32_t d = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  GCL_Status st;
  RPO_VobObject plain(st, vob(), d);
  RPO_NamedObj converted(plain);
  // A plain object's body is not a named one, so the converted handle has no body to share.
  EXPECT_EQ(converted._xxx_body(), nullptr);
  RPO_NamedObj named(st, vob(), d, false);
  // The cast picks the converting constructor instead of the copy constructor; it must recognise
  // the named body and share the very same one.
  RPO_NamedObj back(static_cast<const RPO_VobObject&>(named));
  EXPECT_EQ(back._xxx_body(), named._xxx_body());

  EXPECT_EQ(std::string(named.selector().string().c_str()),
            dbid_selector(d));
  std::ostringstream os;
  // Whatever the printing sends to stderr is captured and dropped; the check reads just the
  // stream.
  testing::internal::CaptureStderr();
  os << named;
  testing::internal::GetCapturedStderr();
  EXPECT_NE(os.str().find("Name: REL1\n"), std::string::npos);

  RPO_NamedObjList list(4);
  list.Append(named);
  EXPECT_EQ(list.Length(), 1u);
  EXPECT_STREQ(list[0].name().c_str(), "REL1");
}

}  // namespace
