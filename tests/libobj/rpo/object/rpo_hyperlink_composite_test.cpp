// Tests of RPO_HyperlinkComposite and RPO_HyperlinkArrow.
// Arrows and composites: ends in the arrow's own VOB answered from the arrow
// record alone, ends and hyperlinks in another VOB reached only with follow,
// the hyperlink resolved once and shared by every copy, the arrow record
// read once per cache scope, equality before resolution.
#include <gtest/gtest.h>

#include <sstream>
#include <typeinfo>

#include "libobj/rpo/rpo_test.h"
#include "rpo_file_sys_obj_rep.h"
#include "rpo_hyperlink_arrow_list.h"
#include "rpo_hyperlink_composite_list.h"
#include "rpo_hyperlink_type.h"
#include "rpo_status_codes.h"
#include "rpo_view_tag.h"
#include "rpo_vob_object_cache.h"

namespace {

class RpoHyperlinkComposite : public RpoWorld<rpo_test::hlink_world> {
 protected:
  RPO_HyperlinkComposite composite(const RPO_Vob& vob, uint32_t handle) {
    GCL_Status st;
    RPO_HyperlinkComposite c(st, vob, handle);
    EXPECT_TRUE(st.is_ok());
    return c;
  }
  // A hyperlink held here from a new object here to a new object in the
  // other VOB, with the ends marked unavailable as asked.
  sim_test::HlinkIds across(bool from_unavailable, bool to_unavailable) {
    sim_test::HlinkSpec spec;
    spec.home = replica();
    spec.type = type_;
    spec.from = sim_test::HlinkEndSpec{replica(), add_plain(5), "s", from_unavailable};
    spec.to = sim_test::HlinkEndSpec{other(), sim_test::add_vob_object(other(), 5), "d",
                                     to_unavailable};
    return sim_test::add_hlink(spec);
  }
};

TEST_F(RpoHyperlinkComposite, EndsInTheArrowsVobNeedNoHyperlink) {
  uint32_t a = add_plain(5), b = add_plain(2);
  auto ids = local_link(a, b);
  RPO_HyperlinkComposite c = composite(vob(), ids.from_handle);
  long info = sim_test::calls("vob_hlink_get_info");
  long found = sim_test::calls("vob_hlink_hlinkh_get_hlink");
  GCL_Status st;
  RPO_VobObject to, from;
  c.to_object(st, to);
  EXPECT_TRUE(st.is_ok());
  c.from_object(st, from);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(to.dbid(), b);
  EXPECT_EQ(from.dbid(), a);
  EXPECT_EQ(typeid(*to._xxx_body()), typeid(RPO_VobObjectRep));
  RPO_HyperlinkType t;
  c.type(st, t);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(t.dbid(), type_);
  EXPECT_EQ(sim_test::calls("vob_hlink_get_info"), info);
  EXPECT_EQ(sim_test::calls("vob_hlink_hlinkh_get_hlink"), found);
}

TEST_F(RpoHyperlinkComposite, AnEndInAnotherVobResolvesTheHyperlinkOnce) {
  uint32_t a = add_plain(5);
  uint32_t b = sim_test::add_vob_object(other(), 2);
  auto ids = link(replica(), a, other(), b);
  RPO_HyperlinkComposite c = composite(vob(), ids.from_handle);
  GCL_Status st;
  RPO_VobObject end;
  c.body()->arrow().to_object(st, end, false);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_TRUE(end.is_null());

  long found = sim_test::calls("vob_hlink_hlinkh_get_hlink");
  RPO_HyperlinkComposite copy = c;
  c.to_object(st, end);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(end.dbid(), b);
  EXPECT_EQ(typeid(*end._xxx_body()), typeid(RPO_FileSysObjRep));
  copy.to_object(st, end);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::calls("vob_hlink_hlinkh_get_hlink"), found + 1);
  RPO_Hyperlink h;
  copy.hyperlink(st, h);
  EXPECT_EQ(h.dbid(), ids.dbid);
}

TEST_F(RpoHyperlinkComposite, AHyperlinkHeldInAnotherVobNeedsFollow) {
  uint32_t a = add_plain(5);
  uint32_t b = sim_test::add_vob_object(other(), 5);
  auto ids = link(replica(), a, other(), b);
  RPO_HyperlinkArrow arrow;
  GCL_Status st;
  arrow = RPO_HyperlinkArrow(st, other_vob(), ids.to_handle);
  RPO_Hyperlink h(st, vob(), ids.dbid, nullptr);
  arrow.hyperlink(st, h, false);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_TRUE(h.is_null());
  arrow.hyperlink(st, h, true);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(h.dbid(), ids.dbid);
  EXPECT_TRUE(h.vob() == vob());

  // In its own VOB the arrow resolves without follow.
  RPO_HyperlinkArrow local(st, vob(), ids.from_handle);
  local.hyperlink(st, h, false);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(h.dbid(), ids.dbid);

  // Texts through a composite held in the other VOB.
  RPO_HyperlinkComposite c = composite(other_vob(), ids.to_handle);
  GCL_String text;
  c.to_text(st, text);
  EXPECT_TRUE(st.is_ok());
  EXPECT_STREQ(text.c_str(), "dst");
  RPO_VobObject from;
  c.from_object(st, from);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(from.dbid(), a);
  EXPECT_TRUE(from.vob() == vob());
}

// With follow, an arrow answers for an end in another VOB through that
// VOB's copy of the hyperlink: to end from the from side, from end from the
// to side; an end that copy marks unavailable gives 1001 and no object.
TEST_F(RpoHyperlinkComposite, AnArrowFollowsAnEndIntoAnotherVob) {
  uint32_t a = add_plain(5);
  uint32_t b = sim_test::add_vob_object(other(), 5);
  auto ids = link(replica(), a, other(), b);
  GCL_Status st;
  RPO_HyperlinkArrow here(st, vob(), ids.from_handle);
  RPO_VobObject end;
  long read = sim_test::calls("vob_hlink_get_info");
  here.to_object(st, end, true);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(end.dbid(), b);
  EXPECT_TRUE(end.vob() == other_vob());
  EXPECT_EQ(typeid(*end._xxx_body()), typeid(RPO_VobObjectRep));
  EXPECT_EQ(sim_test::calls("vob_hlink_get_info"), read + 1);
  EXPECT_EQ(sim_test::last_args("vob_hlink_get_info")[1],
            std::to_string(sim_test::hlink_dbid_in(replica(), ids.dbid, other())));

  RPO_HyperlinkArrow there(st, other_vob(), ids.to_handle);
  there.from_object(st, end, true);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(end.dbid(), a);
  EXPECT_TRUE(end.vob() == vob());
  there.to_object(st, end, false);
  EXPECT_TRUE(st.is_ok()) << "its own end needs no follow";
  EXPECT_EQ(end.dbid(), b);

  sim_test::fail("vob_hlink_get_info", 1, 3462);
  end = RPO_VobObject(st, vob(), a);
  here.to_object(st, end, true);
  EXPECT_EQ(st.value(), 3462);
  EXPECT_TRUE(end.is_null());

  auto gone = across(false, true);
  RPO_HyperlinkArrow toward(st, vob(), gone.from_handle);
  end = RPO_VobObject(st, vob(), a);
  toward.to_object(st, end, true);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_TRUE(end.is_null());
}

// The description and the identifier come from the hyperlink, resolved
// through the arrow when the composite has none yet; "" when it cannot be.
TEST_F(RpoHyperlinkComposite, FormatStringAndIdThroughTheHyperlink) {
  auto ids = local_link(add_plain(5), add_plain(5));
  GCL_Status st;
  RPO_Hyperlink h(st, vob(), ids.dbid, nullptr);
  GCL_String want_text, want_id;
  h.format_string(st, want_text, RPO_ViewTag(), RPO_HyperlinkRep::BOTH);
  h.id(st, want_id);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  ASSERT_STRNE(want_id.c_str(), "");

  RPO_HyperlinkComposite listed = composite(vob(), ids.from_handle);
  GCL_String text, id;
  listed.format_string(st, text, RPO_ViewTag(), RPO_HyperlinkRep::BOTH);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_STREQ(text.c_str(), want_text.c_str());
  long found = sim_test::calls("vob_hlink_hlinkh_get_hlink");
  listed.id(st, id);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_STREQ(id.c_str(), want_id.c_str());
  EXPECT_EQ(sim_test::calls("vob_hlink_hlinkh_get_hlink"), found) << "resolved once";

  RPO_HyperlinkComposite made(st, h);
  made.id(st, id);
  EXPECT_STREQ(id.c_str(), want_id.c_str());

  RPO_HyperlinkComposite unresolved = composite(vob(), ids.to_handle);
  sim_test::fail("vob_hlink_hlinkh_get_arrow", 1, 3463);
  text = "keep";
  unresolved.format_string(st, text, RPO_ViewTag(), RPO_HyperlinkRep::BOTH);
  EXPECT_EQ(st.value(), 3463);
  EXPECT_STREQ(text.c_str(), "");
  sim_test::fail("vob_hlink_hlinkh_get_arrow", 1, 3463);
  id = "keep";
  unresolved.id(st, id);
  EXPECT_EQ(st.value(), 3463);
  EXPECT_STREQ(id.c_str(), "");
}

TEST_F(RpoHyperlinkComposite, AnUnavailableFromEndLeavesNoText) {
  auto ids = across(true, false);
  RPO_HyperlinkComposite c = composite(other_vob(), ids.to_handle);
  GCL_Status st;
  GCL_String text("keep");
  c.to_text(st, text);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_STREQ(text.c_str(), "");
}

TEST_F(RpoHyperlinkComposite, TheArrowRecordIsReadOncePerCacheScope) {
  auto ids = local_link(add_plain(5), add_plain(5));
  GCL_Status st;
  RPO_HyperlinkArrow arrow(st, vob(), ids.from_handle);
  RPO_ObjectId oid;
  unsigned int type = 0;
  long reads = sim_test::calls("vob_hlink_hlinkh_get_arrow");
  arrow.to_oid(st, oid);
  arrow.hyperlink_type(st, type);
  EXPECT_EQ(sim_test::calls("vob_hlink_hlinkh_get_arrow"), reads + 2);
  {
    RPO_VobObjectCache scope;
    arrow.from_oid(st, oid);
    arrow.hyperlink_vob(st, oid);
    EXPECT_EQ(sim_test::calls("vob_hlink_hlinkh_get_arrow"), reads + 3);
  }
  {
    RPO_VobObjectCache scope;
    arrow.from_vob(st, oid);
    EXPECT_EQ(sim_test::calls("vob_hlink_hlinkh_get_arrow"), reads + 4);
  }
  EXPECT_EQ(type, type_);
  sim_test::fail("vob_hlink_hlinkh_get_arrow");
  unsigned int kept = 99;
  arrow.hyperlink_type(st, kept);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(kept, 99u);
}

TEST_F(RpoHyperlinkComposite, EqualityBeforeResolutionAndNullForms) {
  auto ids = local_link(add_plain(5), add_plain(5));
  RPO_HyperlinkComposite c1 = composite(vob(), ids.from_handle);
  RPO_HyperlinkComposite c2 = composite(vob(), ids.from_handle);
  RPO_HyperlinkComposite c3 = composite(vob(), ids.to_handle);
  EXPECT_TRUE(c1 == c2);
  EXPECT_FALSE(c1 == c3);
  EXPECT_FALSE(c1.body()->is_null());

  GCL_Status st;
  RPO_Hyperlink h(st, vob(), ids.dbid, nullptr);
  RPO_HyperlinkComposite made(st, h);
  EXPECT_TRUE(st.is_ok());
  GCL_String text;
  made.from_text(st, text);
  EXPECT_STREQ(text.c_str(), "src");
  sim_test::clear_internal_errors();
  EXPECT_TRUE(made.body()->is_null());
  EXPECT_EQ(sim_test::internal_errors().size(), 1u);

  RPO_HyperlinkArrow null_arrow;
  RPO_Vob v;
  unsigned int handle = 7;
  null_arrow.hyperlink_handle(st, handle);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_EQ(handle, 7u);
  std::ostringstream out;
  out << *null_arrow.body();
  EXPECT_NE(out.str().find("Hyperlink Handle: 0"), std::string::npos) << out.str();

  RPO_HyperlinkCompositeList list(4);
  list.Append(c1);
  RPO_HyperlinkArrowList arrows(4);
  arrows.Append(c1.body()->arrow());
  EXPECT_EQ(list.Length(), 1u);
  std::ostringstream printed;
  c1.body()->insert(printed);
  EXPECT_NE(printed.str().find("Hyperlink Object is currently NULL"), std::string::npos);
}

TEST_F(RpoHyperlinkComposite, FailuresLeaveNullHandles) {
  uint32_t a = add_plain(5);
  uint32_t b = sim_test::add_vob_object(other(), 5);
  auto ids = link(replica(), a, other(), b);
  for (const char* call : {"vob_hlink_hlinkh_get_arrow", "vob_ob_vob_oid_to_vobh",
                           "vob_hlink_get_info", "vob_hlink_hlinkh_get_hlink"}) {
    RPO_HyperlinkComposite c = composite(vob(), ids.from_handle);
    sim_test::fail(sim_test::Fault{call, 1, sim_test::kPlannedFailure, "", sim_test::kForever});
    GCL_Status st;
    RPO_VobObject end(st, vob(), a);
    c.to_object(st, end);
    EXPECT_EQ(st.value(), sim_test::kPlannedFailure) << call;
    EXPECT_TRUE(end.is_null()) << call;
    sim_test::clear_faults();
  }
}

}  // namespace
