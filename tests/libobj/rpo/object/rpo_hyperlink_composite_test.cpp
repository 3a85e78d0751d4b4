// Tests of RPO_HyperlinkComposite, RPO_HyperlinkArrow and RPO_HyperlinkArrowRep.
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

// Builds hyperlinks within one VOB and across two, and reads them back through RPO_HyperlinkArrow
// and RPO_HyperlinkComposite. A composite starts from an arrow handle, answers what it can from
// the arrow record, and looks up the full hyperlink when an end lies elsewhere or a text or
// identifier is wanted; the result is kept in the body that its copies share. Library call counts
// are taken before a step and compared after it, which is how sharing and caching are proved. Many
// output handles start out non-null, so that a null after a failure shows they were cleared.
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
    spec.from =
        sim_test::HlinkEndSpec{replica(), add_plain(VOB_MTYPE_FILE_ELEMENT), "s", from_unavailable};
    spec.to = sim_test::HlinkEndSpec{
        other(), sim_test::add_vob_object(other(), VOB_MTYPE_FILE_ELEMENT), "d", to_unavailable};
    return sim_test::add_hlink(spec);
  }
  // A plain object here, one in the other VOB, and a hyperlink from the
  // first to the second held here.
  struct Across {
    uint32_t here, there;
    sim_test::HlinkIds ids;
  };
  Across linked_across() {
    Across l{add_plain(VOB_MTYPE_FILE_ELEMENT),
             sim_test::add_vob_object(other(), VOB_MTYPE_FILE_ELEMENT),
             {}};
    // The link needs both dbids, so the objects are made first and the ids filled in last.
    l.ids = link(replica(), l.here, other(), l.there);
    return l;
  }
};

TEST_F(RpoHyperlinkComposite, EndsInTheArrowsVobNeedNoHyperlink) {
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT), b = add_plain(VOB_MTYPE_DIRECTORY_ELEMENT);
  auto ids = local_link(a, b);
  RPO_HyperlinkComposite c = composite(vob(), ids.from_handle);
  // The counts are taken after construction, so the equal values at the end cover the reads of
  // both ends and of the type.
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
  const RPO_VobObjectRep* to_body = to._xxx_body();
  // The ends are a file element and a directory element, yet the body is exactly the base class:
  // the arrow path does not pick a class by meta-type.
  EXPECT_EQ(typeid(*to_body), typeid(RPO_VobObjectRep));
  RPO_HyperlinkType t;
  c.type(st, t);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(t.dbid(), type_);
  EXPECT_EQ(sim_test::calls("vob_hlink_get_info"), info);
  EXPECT_EQ(sim_test::calls("vob_hlink_hlinkh_get_hlink"), found);
}

TEST_F(RpoHyperlinkComposite, AnEndInAnotherVobResolvesTheHyperlinkOnce) {
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT);
  uint32_t b = sim_test::add_vob_object(other(), VOB_MTYPE_DIRECTORY_ELEMENT);
  auto ids = link(replica(), a, other(), b);
  RPO_HyperlinkComposite c = composite(vob(), ids.from_handle);
  GCL_Status st;
  RPO_VobObject end;
  // The arrow is asked directly with follow off, and it refuses to leave its VOB. The composite
  // below follows by itself.
  c.body()->arrow().to_object(st, end, false);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_TRUE(end.is_null());

  long found = sim_test::calls("vob_hlink_hlinkh_get_hlink");
  // The copy is taken before anything is resolved. It shares the body, so the lookup made through
  // c also serves the copy, and the count rises by 1 in total.
  RPO_HyperlinkComposite copy = c;
  c.to_object(st, end);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(end.dbid(), b);
  const RPO_VobObjectRep* end_body = end._xxx_body();
  // An end reached through the resolved hyperlink gets a file-system body, unlike the plain base
  // body that the arrow gives.
  EXPECT_EQ(typeid(*end_body), typeid(RPO_FileSysObjRep));
  copy.to_object(st, end);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::calls("vob_hlink_hlinkh_get_hlink"), found + 1);
  RPO_Hyperlink h;
  copy.hyperlink(st, h);
  EXPECT_EQ(h.dbid(), ids.dbid);
}

TEST_F(RpoHyperlinkComposite, AHyperlinkHeldInAnotherVobNeedsFollow) {
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT);
  uint32_t b = sim_test::add_vob_object(other(), VOB_MTYPE_FILE_ELEMENT);
  auto ids = link(replica(), a, other(), b);
  RPO_HyperlinkArrow arrow;
  GCL_Status st;
  // The handle comes from the to side, so this arrow lives in the other VOB while the hyperlink
  // itself is held here.
  arrow = RPO_HyperlinkArrow(st, other_vob(), ids.to_handle);
  // The handle starts out bound, so the null after the refusal shows that hyperlink clears it.
  RPO_Hyperlink h(st, vob(), ids.dbid, nullptr);
  arrow.hyperlink(st, h, false);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_TRUE(h.is_null());
  arrow.hyperlink(st, h, true);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(h.dbid(), ids.dbid);
  // Following leads to the hyperlink in the VOB that holds it, not to the copy beside the arrow.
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
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT);
  uint32_t b = sim_test::add_vob_object(other(), VOB_MTYPE_FILE_ELEMENT);
  auto ids = link(replica(), a, other(), b);
  GCL_Status st;
  RPO_HyperlinkArrow here(st, vob(), ids.from_handle);
  RPO_VobObject end;
  long read = sim_test::calls("vob_hlink_get_info");
  here.to_object(st, end, true);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(end.dbid(), b);
  EXPECT_TRUE(end.vob() == other_vob());
  const RPO_VobObjectRep* end_body = end._xxx_body();
  // Even when it follows, the arrow makes a base-class body; only its VOB and dbid are settled.
  EXPECT_EQ(typeid(*end_body), typeid(RPO_VobObjectRep));
  EXPECT_EQ(sim_test::calls("vob_hlink_get_info"), read + 1);
  // The record is asked for by the dbid that the hyperlink has in the other VOB, which has to be
  // looked up and is not taken from this side.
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

  // The read of the other VOB's record fails, and its 3462 comes back unchanged together with a
  // null end.
  sim_test::fail("vob_hlink_get_info", 1, 3462);
  end = RPO_VobObject(st, vob(), a);
  here.to_object(st, end, true);
  EXPECT_EQ(st.value(), 3462);
  EXPECT_TRUE(end.is_null());

  // Only the to end is marked unavailable. The record is read successfully this time, so the code
  // is the arrow's own RPO_E_FAILED.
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
  auto ids = local_link(add_plain(VOB_MTYPE_FILE_ELEMENT), add_plain(VOB_MTYPE_FILE_ELEMENT));
  GCL_Status st;
  RPO_Hyperlink h(st, vob(), ids.dbid, nullptr);
  GCL_String want_text, want_id;
  // The text and identifier read straight from the hyperlink are the reference for everything
  // below.
  h.format_string(st, want_text, RPO_ViewTag(), RPO_HyperlinkRep::BOTH);
  h.id(st, want_id);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // An empty identifier would let the later comparisons pass without proving anything.
  ASSERT_STRNE(want_id.c_str(), "");

  RPO_HyperlinkComposite listed = composite(vob(), ids.from_handle);
  GCL_String text, id;
  listed.format_string(st, text, RPO_ViewTag(), RPO_HyperlinkRep::BOTH);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_STREQ(text.c_str(), want_text.c_str());
  // Taken after format_string, which has already resolved the hyperlink, so id must find it in
  // place and make no lookup of its own.
  long found = sim_test::calls("vob_hlink_hlinkh_get_hlink");
  listed.id(st, id);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_STREQ(id.c_str(), want_id.c_str());
  EXPECT_EQ(sim_test::calls("vob_hlink_hlinkh_get_hlink"), found) << "resolved once";

  // A composite made from a hyperlink has it from the start and gives the same identifier.
  RPO_HyperlinkComposite made(st, h);
  made.id(st, id);
  EXPECT_STREQ(id.c_str(), want_id.c_str());

  RPO_HyperlinkComposite unresolved = composite(vob(), ids.to_handle);
  // Resolution begins with reading the arrow record, so this fault stops it at the first step. A
  // fault covers one call, which is why it is armed again before id.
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
  // The from end is the unavailable one, although the to text is asked for below; the call still
  // fails and empties the text.
  auto ids = across(true, false);
  RPO_HyperlinkComposite c = composite(other_vob(), ids.to_handle);
  GCL_Status st;
  GCL_String text("keep");
  c.to_text(st, text);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_STREQ(text.c_str(), "");
}

TEST_F(RpoHyperlinkComposite, TheArrowRecordIsReadOncePerCacheScope) {
  auto ids = local_link(add_plain(VOB_MTYPE_FILE_ELEMENT), add_plain(VOB_MTYPE_FILE_ELEMENT));
  GCL_Status st;
  RPO_HyperlinkArrow arrow(st, vob(), ids.from_handle);
  RPO_ObjectId oid;
  unsigned int type = 0;
  long reads = sim_test::calls("vob_hlink_hlinkh_get_arrow");
  arrow.to_oid(st, oid);
  arrow.hyperlink_type(st, type);
  // Outside a cache scope each accessor reads the record for itself, hence 2 reads for two calls.
  EXPECT_EQ(sim_test::calls("vob_hlink_hlinkh_get_arrow"), reads + 2);
  {
    // Within the scope from_oid reads the record and hyperlink_vob uses it again, so two calls add
    // 1 and the total is 3.
    RPO_VobObjectCache scope;
    arrow.from_oid(st, oid);
    arrow.hyperlink_vob(st, oid);
    EXPECT_EQ(sim_test::calls("vob_hlink_hlinkh_get_arrow"), reads + 3);
  }
  {
    // A new scope starts empty: the record kept by the previous one is gone, and a fourth read is
    // made.
    RPO_VobObjectCache scope;
    arrow.from_vob(st, oid);
    EXPECT_EQ(sim_test::calls("vob_hlink_hlinkh_get_arrow"), reads + 4);
  }
  EXPECT_EQ(type, type_);
  sim_test::fail("vob_hlink_hlinkh_get_arrow");
  // A failed read must leave this plain number alone, unlike the object handles, which are
  // cleared.
  unsigned int kept = 99;
  arrow.hyperlink_type(st, kept);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(kept, 99u);
}

TEST_F(RpoHyperlinkComposite, EqualityBeforeResolutionAndNullForms) {
  auto ids = local_link(add_plain(VOB_MTYPE_FILE_ELEMENT), add_plain(VOB_MTYPE_FILE_ELEMENT));
  RPO_HyperlinkComposite c1 = composite(vob(), ids.from_handle);
  RPO_HyperlinkComposite c2 = composite(vob(), ids.from_handle);
  // The to handle belongs to the same hyperlink, but before resolution the comparison goes by the
  // arrow, so c3 differs from c1.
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
  // Cleared so that the single error counted below comes from is_null alone. A composite made from
  // a hyperlink has no arrow, and is_null answers true with an internal error even though
  // from_text has just worked.
  sim_test::clear_internal_errors();
  EXPECT_TRUE(made.body()->is_null());
  EXPECT_EQ(sim_test::internal_errors().size(), 1u);

  RPO_HyperlinkArrow null_arrow;
  RPO_Vob v;
  unsigned int handle = 7;
  // A null arrow fails and leaves the 7 in place, while its print-out shows the handle as 0.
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
  // Nothing has resolved c1, and printing does not do so either: it reports the hyperlink as NULL.
  c1.body()->insert(printed);
  EXPECT_NE(printed.str().find("Hyperlink Object is currently NULL"), std::string::npos);
}

// Assigning a body takes both handles: the arrow's body is shared, and a
// hyperlink the other had resolved answers without a further lookup.
// Assigning a body to itself keeps what it holds.
TEST_F(RpoHyperlinkComposite, AssignmentTakesTheArrowAndTheResolvedHyperlink) {
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT);
  auto ids = link(replica(), a, other(), sim_test::add_vob_object(other(), VOB_MTYPE_FILE_ELEMENT));
  RPO_HyperlinkComposite c = composite(vob(), ids.from_handle);
  GCL_Status st;
  RPO_Hyperlink resolved;
  c.hyperlink(st, resolved);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // Taken once c has resolved its hyperlink, as the base for the reference counts inside and after
  // the block.
  const int arrow_refs = c.body()->arrow().body()->reference_count();
  const long lookups = sim_test::calls("vob_hlink_hlinkh_get_hlink");
  {
    // The block limits the life of the second body, so that its release of the arrow can be
    // checked afterwards.
    RPO_HyperlinkCompositeRep assigned;
    EXPECT_TRUE(assigned.is_null());
    assigned = *c.body();
    RPO_HyperlinkCompositeRep& same = assigned;
    assigned = same;
    EXPECT_TRUE(assigned.arrow().body() == c.body()->arrow().body());
    // Exactly one reference more, after both assignments: assigning the body to itself must
    // neither add a reference nor drop the one it has.
    EXPECT_EQ(c.body()->arrow().body()->reference_count(), arrow_refs + 1);
    EXPECT_TRUE(assigned == *c.body());
    EXPECT_FALSE(assigned.is_null());
    RPO_Hyperlink h;
    assigned.hyperlink(st, h);
    EXPECT_TRUE(st.is_ok());
    // The same hyperlink body is handed out, which is why the text below needs no further lookup.
    EXPECT_TRUE(h.body() == resolved.body());
    GCL_String text;
    assigned.to_text(st, text);
    EXPECT_STREQ(text.c_str(), "dst");
    EXPECT_EQ(sim_test::calls("vob_hlink_hlinkh_get_hlink"), lookups);
  }
  EXPECT_EQ(c.body()->arrow().body()->reference_count(), arrow_refs);
}

TEST_F(RpoHyperlinkComposite, FailuresLeaveNullHandles) {
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT);
  uint32_t b = sim_test::add_vob_object(other(), VOB_MTYPE_FILE_ELEMENT);
  auto ids = link(replica(), a, other(), b);
  // These are four stations that to_object passes on its way to an end in another VOB. A failure
  // at any of them must give the same outcome, the library's code and a null end.
  for (const char* call : {"vob_hlink_hlinkh_get_arrow", "vob_ob_vob_oid_to_vobh",
                           "vob_hlink_get_info", "vob_hlink_hlinkh_get_hlink"}) {
    // A new composite in each round, as one that had resolved its hyperlink would no longer reach
    // the failing call.
    RPO_HyperlinkComposite c = composite(vob(), ids.from_handle);
    sim_test::fail(sim_test::Fault{call, 1, sim_test::kPlannedFailure, "", sim_test::kForever});
    GCL_Status st;
    RPO_VobObject end(st, vob(), a);
    c.to_object(st, end);
    EXPECT_EQ(st.value(), sim_test::kPlannedFailure) << call;
    EXPECT_TRUE(end.is_null()) << call;
    // The fault would otherwise last into the next round and hide which call is being tested.
    sim_test::clear_faults();
  }
}

}  // namespace

namespace {

// The arrow's record names the hyperlink, both ends and the VOB of each;
// GetVob opens the VOB of such a VOB id and refuses any other id.
TEST_F(RpoHyperlinkComposite, TheArrowRecordNamesEveryObjectAndItsVob) {
  const Across l = linked_across();
  const uint32_t a = l.here, b = l.there;
  const sim_test::HlinkIds& ids = l.ids;
  GCL_Status st;
  RPO_HyperlinkArrow arrow(st, vob(), ids.from_handle);
  const RPO_HyperlinkArrowRep& rep = *arrow.body();
  const vob_hlink_arrow_s* record = rep.arrow_info(st);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(record->type_dbid, type_);

  // The ids of the two VOBs serve twice, as expected values in the table and as arguments to
  // GetVob.
  const RPO_ObjectId here(vobs_[0].vob_oid), there(vobs_[1].vob_oid);
  const RPO_ObjectId hlink = RPO_Hyperlink(st, vob(), ids.dbid, nullptr).oid();
  const RPO_ObjectId from = RPO_VobObject(st, vob(), a).oid();
  const RPO_ObjectId to = RPO_VobObject(st, other_vob(), b).oid();
  using Reader = void (RPO_HyperlinkArrow::*)(GCL_Status&, RPO_ObjectId&) const;
  // The hyperlink and its from end lie in this VOB and the to end in the other, so hyperlink_vob
  // and from_vob expect the same id and to_vob the other one.
  const struct {
    const char* what;
    Reader read;
    RPO_ObjectId want;
  } fields[] = {{"hyperlink_oid", &RPO_HyperlinkArrow::hyperlink_oid, hlink},
                {"hyperlink_vob", &RPO_HyperlinkArrow::hyperlink_vob, here},
                {"from_oid", &RPO_HyperlinkArrow::from_oid, from},
                {"from_vob", &RPO_HyperlinkArrow::from_vob, here},
                {"to_oid", &RPO_HyperlinkArrow::to_oid, to},
                {"to_vob", &RPO_HyperlinkArrow::to_vob, there}};
  for (const auto& f : fields) {
    RPO_ObjectId got;
    (arrow.*f.read)(st, got);
    EXPECT_TRUE(st.is_ok()) << f.what;
    EXPECT_TRUE(got == f.want) << f.what << ": " << got.str().c_str();
  }

  EXPECT_TRUE(rep.GetVob(st, here) == vob());
  EXPECT_TRUE(st.is_ok());
  EXPECT_TRUE(rep.GetVob(st, there) == other_vob());
  EXPECT_TRUE(st.is_ok());
  // An object's id is well formed but names no VOB, so the result is a null VOB handle with a
  // failed status.
  RPO_Vob none = rep.GetVob(st, from);
  EXPECT_FALSE(st.is_ok()) << "an object's id is no VOB's";
  EXPECT_EQ(none.handle(), nullptr);

  // Inside one cache scope the record is read once and handed out again.
  {
    RPO_VobObjectCache scope;
    long reads = sim_test::calls("vob_hlink_hlinkh_get_arrow");
    const vob_hlink_arrow_s* first = rep.arrow_info(st);
    // The same pointer comes back, so the caller sees the cached record itself and not a second
    // copy.
    EXPECT_EQ(rep.arrow_info(st), first);
    EXPECT_EQ(sim_test::calls("vob_hlink_hlinkh_get_arrow"), reads + 1);
  }

  sim_test::clear_internal_errors();
  RPO_HyperlinkArrow null_arrow;
  // A null arrow has no record to give: the pointer is null, the status fails and one internal
  // error is logged.
  EXPECT_EQ(null_arrow.body()->arrow_info(st), nullptr);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  ASSERT_EQ(sim_test::internal_errors().size(), 1u);
  EXPECT_EQ(sim_test::internal_errors()[0].source, "libobj/rpo/rpo_hyperlink_arrow_rep");
  // The source name and the line number are part of the expected report, so both must stay as they
  // are for this test to pass.
  EXPECT_EQ(sim_test::internal_errors()[0].line, 179);
  // Starts as a real id, because only a value that differs from the default can show that the
  // accessor did not write to it.
  RPO_ObjectId kept = hlink;
  null_arrow.hyperlink_oid(st, kept);
  EXPECT_TRUE(kept == hlink) << "untouched";
}

// A read that fails part way through a follow, or before a type is known,
// leaves the null handle and the read's code.
TEST_F(RpoHyperlinkComposite, AFailedReadOnTheWayLeavesTheNullHandle) {
  const Across l = linked_across();
  const uint32_t a = l.here;
  const sim_test::HlinkIds& ids = l.ids;
  GCL_Status st;
  RPO_HyperlinkArrow there(st, other_vob(), ids.to_handle);
  RPO_Hyperlink h(st, vob(), ids.dbid, nullptr);
  // Following back to the VOB that holds the hyperlink needs the information record. With that
  // read failing, h loses the hyperlink it was bound to.
  sim_test::fail("vob_hlink_get_info", 1, 3321);
  there.hyperlink(st, h, true);
  EXPECT_EQ(st.value(), 3321);
  EXPECT_TRUE(h.is_null());

  // The to end's ids read, the hyperlink's id for the other VOB is not.
  RPO_HyperlinkArrow here(st, vob(), ids.from_handle);
  RPO_VobObject end(st, vob(), a);
  long infos = sim_test::calls("vob_hlink_get_info");
  // There is no cache scope here, so each accessor reads the arrow again: two reads for the to
  // end's object and VOB, and the third, which fails, for the hyperlink's id.
  sim_test::fail("vob_hlink_hlinkh_get_arrow", 3, 3322);
  here.to_object(st, end, true);
  EXPECT_EQ(st.value(), 3322);
  EXPECT_TRUE(end.is_null());
  EXPECT_EQ(sim_test::calls("vob_hlink_get_info"), infos) << "no record read after it";

  RPO_HyperlinkComposite c = composite(vob(), ids.from_handle);
  // Bound to a valid type beforehand, so the null at the end shows that the failed call cleared
  // it. The arrow's hyperlink_type, by contrast, leaves its number as it was.
  RPO_HyperlinkType t(st, vob(), type_);
  sim_test::fail("vob_hlink_hlinkh_get_arrow", 1, 3323);
  c.type(st, t);
  EXPECT_EQ(st.value(), 3323);
  EXPECT_TRUE(t.body()->is_null());
}

}  // namespace
