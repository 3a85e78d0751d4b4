// Hyperlinks: the record read once per cache scope, the ends (missing,
// unavailable, as specific a handle as the object allows), the type from
// either end, the identifier, the formatted description, the lookups, the
// selector fallback and the failures of each call.
#include <gtest/gtest.h>

#include <sstream>
#include <typeinfo>

#include "libobj/rpo/rpo_test.h"
#include "rpo_file_sys_obj_rep.h"
#include "rpo_hyperlink.h"
#include "rpo_hyperlink_list.h"
#include "rpo_hyperlink_type.h"
#include "rpo_named_obj_rep.h"
#include "rpo_status_codes.h"
#include "rpo_view_tag.h"
#include "rpo_vob_object.h"
#include "rpo_vob_object_cache.h"
#include "vob_hlink.h"

namespace {

using namespace rpo_test;

// The base world supplies the VOBs, replicas and link helpers, so a test only has to make the
// objects at the two ends and the link between them.
class RpoHyperlink : public RpoWorld<rpo_test::hlink_world> {
 protected:
  // A failed open is recorded by the expectation but does not stop the test, and the handle is
  // returned either way. Callers that plan a read failure do so after this call, so the failure
  // falls on the method under test.
  RPO_Hyperlink open(const RPO_Vob& vob, uint32_t dbid) {
    GCL_Status st;
    RPO_Hyperlink h(st, vob, dbid, nullptr);
    EXPECT_TRUE(st.is_ok());
    return h;
  }
};

TEST_F(RpoHyperlink, TheRecordIsReadOncePerCacheScope) {
  auto ids = local_link(add_plain(VOB_MTYPE_FILE_ELEMENT), add_plain(VOB_MTYPE_FILE_ELEMENT));
  RPO_Hyperlink h = open(vob(), ids.dbid);
  GCL_Status st;
  GCL_String text;
  // The later counts are differences from this mark, taken after the open, so reads made while
  // setting up are left out.
  long reads = sim_test::calls("vob_hlink_get_info");
  h.to_text(st, text);
  h.to_text(st, text);
  EXPECT_STREQ(text.c_str(), "dst");
  // No cache scope is alive here, so both calls read the record: 2 reads for 2 calls.
  EXPECT_EQ(sim_test::calls("vob_hlink_get_info") - reads, 2);
  {
    // Inside one scope the first call reads the record, and the other end and the type are
    // answered from that same read. The total goes from 2 to 3, not to 5.
    RPO_VobObjectCache scope;
    h.to_text(st, text);
    h.from_text(st, text);
    RPO_HyperlinkType t;
    h.type(st, t);
    EXPECT_EQ(sim_test::calls("vob_hlink_get_info") - reads, 3);
  }
  {
    // The record kept by the previous scope ended with it, although the handle is the same. The
    // first call here reads again and the second does not, which makes 4.
    RPO_VobObjectCache scope;
    h.to_text(st, text);
    h.to_text(st, text);
    EXPECT_EQ(sim_test::calls("vob_hlink_get_info") - reads, 4);
  }
  EXPECT_TRUE(st.is_ok());
}

TEST_F(RpoHyperlink, AFailedReadIsNotCachedAndLeavesOutputs) {
  auto ids = local_link(add_plain(VOB_MTYPE_FILE_ELEMENT), add_plain(VOB_MTYPE_FILE_ELEMENT));
  RPO_Hyperlink h = open(vob(), ids.dbid);
  RPO_VobObjectCache scope;
  // This plans a single failure: the next read uses it up and the one after that succeeds.
  sim_test::fail("vob_hlink_get_info");
  GCL_Status st;
  GCL_String text("keep");
  h.to_text(st, text);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_STREQ(text.c_str(), "keep");
  // The mark is taken after the failed read. Of the next two calls the first must read again,
  // since the failure stored nothing, and the second finds the record in the scope, so the count
  // rises by exactly 1. The first also turns the failed status it is given back to OK.
  long reads = sim_test::calls("vob_hlink_get_info");
  h.to_text(st, text);
  EXPECT_TRUE(st.is_ok());
  h.to_text(st, text);
  EXPECT_EQ(sim_test::calls("vob_hlink_get_info"), reads + 1);
  // The scope is still alive and holds the record read through the other handle, yet this handle
  // on the same link reaches the planned failure. The cached record therefore belongs to the
  // handle's own object and is not found by database id.
  RPO_Hyperlink fresh = open(vob(), ids.dbid);
  sim_test::fail("vob_hlink_get_info");
  // The end starts as a real object, so finding it null afterwards shows that a failed to_obj
  // empties its output, whereas a failed to_text leaves the string as it was.
  RPO_VobObject end(st, vob(), add_plain(VOB_MTYPE_FILE_ELEMENT));
  fresh.to_obj(st, end);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_TRUE(end.is_null());
}

TEST_F(RpoHyperlink, EndsWithoutObjectsOrUnavailable) {
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT), b = add_plain(VOB_MTYPE_FILE_ELEMENT);
  {
    // A zero identifier with database id 0 gives a to end that is only text. That is a normal
    // state: to_obj succeeds with a null object and to_text still returns the string.
    auto ids = link(replica(), a, tbs_uuid_s{}, 0, "src", "only text");
    RPO_Hyperlink h = open(vob(), ids.dbid);
    GCL_Status st;
    RPO_VobObject end(st, vob(), b);
    h.to_obj(st, end);
    EXPECT_TRUE(st.is_ok());
    EXPECT_TRUE(end.is_null());
    GCL_String text;
    h.to_text(st, text);
    EXPECT_STREQ(text.c_str(), "only text");
  }
  {
    // Here the from end has database id 0. Unlike the missing to end above, this is an error:
    // from_obj returns RPO_E_NOT_FOUND and prints one message.
    auto ids = local_link(0, b);
    RPO_Hyperlink h = open(vob(), ids.dbid);
    // Only messages printed after this position are compared, so output from opening the link does
    // not count.
    size_t mark = sim_test::printed().size();
    GCL_Status st;
    RPO_VobObject end;
    h.from_obj(st, end);
    EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
    EXPECT_TRUE(end.is_null());
    EXPECT_EQ(rows_of(_rpo_hyperlink_rpo_msg_table, mark), std::vector<int>{RPO_HYPERLINK_MSG_NO_FROM_OBJECT});
  }
  {
    sim_test::HlinkSpec spec;
    spec.home = replica();
    spec.type = type_;
    spec.from = sim_test::HlinkEndSpec{replica(), a, "src", false};
    // The final true makes this end unavailable, while the from end stays usable.
    spec.to = sim_test::HlinkEndSpec{replica(), b, "dst", true};
    RPO_Hyperlink h = open(vob(), sim_test::add_hlink(spec).dbid);
    size_t mark = sim_test::printed().size();
    GCL_Status st;
    RPO_VobObject end;
    h.to_obj(st, end);
    EXPECT_EQ(st.value(), RPO_E_FAILED);
    GCL_String text("keep");
    h.to_text(st, text);
    EXPECT_EQ(st.value(), RPO_E_FAILED);
    EXPECT_STREQ(text.c_str(), "keep");
    // The message appears twice because to_obj and to_text each report the unavailable end for
    // themselves.
    EXPECT_EQ(rows_of(_rpo_hyperlink_rpo_msg_table, mark), (std::vector<int>{RPO_HYPERLINK_MSG_TO_UNAVAILABLE,
                                              RPO_HYPERLINK_MSG_TO_UNAVAILABLE}));
    // One unavailable end does not spoil the rest of the record: the from end and the type still
    // come back, and the status returns to OK.
    h.from_obj(st, end);
    EXPECT_TRUE(st.is_ok());
    EXPECT_EQ(end.dbid(), a);
    RPO_HyperlinkType t;
    h.type(st, t);
    EXPECT_TRUE(st.is_ok());
    EXPECT_EQ(t.dbid(), type_);
  }
}

TEST_F(RpoHyperlink, EndsComeBackAsSpecificAsTheyCan) {
  uint32_t dir = add_plain(VOB_MTYPE_DIRECTORY_ELEMENT),
           label = add_named(VOB_MTYPE_LABEL_TYPE, "REL1"),
           other = add_plain(VOB_MTYPE_VIEW_PRIVATE_FILE);
  struct Case {
    uint32_t dbid;
    // A type_info cannot be copied, so the case holds a reference; the object a typeid expression
    // refers to lives until the program ends.
    const std::type_info& body;
  } cases[] = {{dir, typeid(RPO_FileSysObjRep)},
               {label, typeid(RPO_NamedObjRep)},
               {other, typeid(RPO_VobObjectRep)}};
  for (const Case& c : cases) {
    RPO_Hyperlink h = open(vob(), local_link(add_plain(VOB_MTYPE_FILE_ELEMENT), c.dbid).dbid);
    GCL_Status st;
    RPO_VobObject end;
    h.to_obj(st, end);
    EXPECT_TRUE(st.is_ok()) << c.dbid << ": " << st.error_message().c_str();
    // Applying typeid to the dereferenced pointer gives the class of the actual body. Applied to
    // the pointer itself it would give the same answer for all three cases.
    const RPO_VobObjectRep* end_body = end._xxx_body();
    EXPECT_EQ(typeid(*end_body), c.body) << c.dbid;
    EXPECT_EQ(end.dbid(), c.dbid);
    RPO_Vob v;
    unsigned int d = 0;
    // The overload on the body reports the same end as a VOB and a database id, and must agree
    // with the object handle above.
    h.body()->to_obj(st, v, d);
    EXPECT_EQ(d, c.dbid);
    EXPECT_TRUE(v == vob());
  }
}

// Either end as its VOB and database id, the end in this VOB or in the
// other; a record that cannot be read gives those of the null object.
TEST_F(RpoHyperlink, EachEndAsItsVobAndDatabaseId) {
  uint32_t here = add_plain(VOB_MTYPE_FILE_ELEMENT);
  uint32_t there = sim_test::add_vob_object(other(), VOB_MTYPE_FILE_ELEMENT);
  // Both links are opened through vob(), one leading out to the other VOB and one coming in from
  // it. The four cases thus cover each end once on this side and once on the other.
  RPO_Hyperlink out_to = open(vob(), link(replica(), here, other(), there).dbid);
  RPO_Hyperlink in_from = open(vob(), link(other(), there, replica(), here).dbid);
  const struct {
    const char* name;
    const RPO_Hyperlink& link;
    bool from;
    const RPO_Vob& vob;
    uint32_t dbid;
  } cases[] = {
      {"from here", out_to, true, vob(), here},
      {"to there", out_to, false, other_vob(), there},
      {"from there", in_from, true, other_vob(), there},
      {"to here", in_from, false, vob(), here},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GCL_Status st;
    RPO_Vob v;
    unsigned int d = 0;
    if (c.from) c.link.body()->from_obj(st, v, d);
    else c.link.body()->to_obj(st, v, d);
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    EXPECT_TRUE(v == c.vob);
    EXPECT_EQ(d, c.dbid);

    // The planned status 3360 must come back unchanged from the call, which shows that the read's
    // own code is passed on.
    sim_test::fail("vob_hlink_get_info", 1, 3360);
    // Both outputs are given real values first, so an empty VOB and 0 afterwards prove that the
    // failing call reset them instead of leaving them untouched.
    v = c.vob;
    d = 5;
    if (c.from) c.link.body()->from_obj(st, v, d);
    else c.link.body()->to_obj(st, v, d);
    EXPECT_EQ(st.value(), 3360);
    EXPECT_TRUE(v.body()->is_null());
    EXPECT_EQ(d, 0u);
  }
}

TEST_F(RpoHyperlink, TheTypeComesFromTheEndInTheHyperlinksVob) {
  // Held in the other VOB, from end in A, to end there: word 12.
  uint32_t other_type = sim_test::add_hltype(other(), "Design");
  sim_test::HlinkSpec spec;
  spec.home = other();
  spec.type = other_type;
  spec.from = sim_test::HlinkEndSpec{replica(), add_plain(VOB_MTYPE_FILE_ELEMENT), "s", false};
  spec.to = sim_test::HlinkEndSpec{
      other(), sim_test::add_vob_object(other(), VOB_MTYPE_FILE_ELEMENT), "d", false};
  RPO_Hyperlink h = open(other_vob(), sim_test::add_hlink(spec).dbid);
  GCL_Status st;
  RPO_HyperlinkType t;
  h.type(st, t);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(t.dbid(), other_type);
  EXPECT_TRUE(t.vob() == other_vob());

  // Held in a third VOB with neither end there.
  auto third = sim_test::add_vob(sim_test::VobSpec{"/vobs/third", {}});
  GCL_Status vst;
  RPO_Vob third_vob(vst, sim_test::vob_handle(third.replica));
  // The spec keeps both ends from above; only the home and the type move. The from end is still in
  // the first VOB and the to end in the second, so neither lies in the third.
  spec.home = third.replica;
  spec.type = sim_test::add_hltype(third.replica, "Design");
  RPO_Hyperlink far = open(third_vob, sim_test::add_hlink(spec).dbid);
  size_t mark = sim_test::printed().size();
  // A real type is passed in so that the null result shows the failing call emptied it.
  RPO_HyperlinkType some(st, vob(), type_);
  far.type(st, some);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_TRUE(some.is_null());
  // Both ends fail to give the type, but a single message is printed, and it is the one for the
  // from end.
  EXPECT_EQ(rows_of(_rpo_hyperlink_rpo_msg_table, mark), std::vector<int>{RPO_HYPERLINK_MSG_FROM_UNAVAILABLE});
}

TEST_F(RpoHyperlink, IdNamesTypeDbidAndMountPath) {
  unsigned int merge = 0;
  GCL_Status st;
  // The merge type is not added by the test; its database id is looked up among the VOB's
  // predefined objects.
  vob().predefined_object_util(st, VOB_WKOBJ_MERGE_HLTYPE, merge);
  sim_test::HlinkSpec spec;
  spec.home = replica();
  spec.type = merge;
  spec.from = sim_test::HlinkEndSpec{replica(), add_plain(VOB_MTYPE_DIRECTORY_VERSION), "", false};
  spec.to = sim_test::HlinkEndSpec{replica(), add_plain(VOB_MTYPE_DIRECTORY_VERSION), "", false};
  auto ids = sim_test::add_hlink(spec);
  RPO_Hyperlink h = open(vob(), ids.dbid);
  GCL_String mount, id;
  vob().mount_pathname(st, mount);
  h.id(st, id);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  // With a database id of 57 and a mount path of /vobs/a the expected text would be
  // Merge@57@/vobs/a.
  EXPECT_EQ(std::string(id.c_str()),
            "Merge@" + std::to_string(ids.dbid) + "@" + std::string(mount.c_str()));

  // The same spec is added again as a second link whose type cannot be had, so the identifier
  // cannot be built.
  spec.untypable = true;
  RPO_Hyperlink untypable = open(vob(), sim_test::add_hlink(spec).dbid);
  // The old text must be gone after the failure: id empties its output, unlike to_text, which
  // keeps it.
  id = "x";
  untypable.id(st, id);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_STREQ(id.c_str(), "");
}

TEST_F(RpoHyperlink, FormatStringByDirection) {
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT), b = add_plain(VOB_MTYPE_FILE_ELEMENT);
  RPO_Hyperlink h = open(vob(), local_link(a, b).dbid);
  RPO_ViewTag view;
  // The flag is the first argument expected in the call to the VOB layer, or null where that
  // argument is not checked.
  struct Case {
    int direction;
    const char* call;
    const char* flag;
  } cases[] = {{0, "vob_hlink_fmt_single_ended_info", "1"},
               {1, "vob_hlink_fmt_single_ended_info", "0"},
               {3, "vob_hlink_fmt_single_ended_info", "0"},
               {2, "vob_hlink_fmt_info", nullptr}};
  for (const Case& c : cases) {
    GCL_Status st;
    GCL_String out;
    long calls = sim_test::calls(c.call);
    h.format_string(st, out, view, RPO_HyperlinkRep::Direction(c.direction));
    EXPECT_TRUE(st.is_ok()) << c.direction << ": " << st.error_message().c_str();
    EXPECT_EQ(sim_test::calls(c.call), calls + 1) << c.direction;
    if (c.flag) {
      EXPECT_EQ(sim_test::last_args(c.call)[0], c.flag) << c.direction;
    }
    // For direction 2 only the to text is looked for, so this does not prove that both ends are
    // shown.
    EXPECT_NE(std::string(out.c_str()).find(c.direction == 0 ? "src" : "dst"), std::string::npos)
        << out.c_str();
  }
  sim_test::fail("vob_hlink_fmt_info");
  GCL_Status st;
  // A failed format empties the string, so the earlier content must not survive.
  GCL_String out("keep");
  h.format_string(st, out, view, RPO_HyperlinkRep::BOTH);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_STREQ(out.c_str(), "");
}

TEST_F(RpoHyperlink, LookupsFromEndsTypesAndHandles) {
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT);
  uint32_t b = sim_test::add_vob_object(other(), VOB_MTYPE_FILE_ELEMENT);
  auto ids = link(replica(), a, other(), b);
  GCL_Status st;
  RPO_VobObject from(st, vob(), a), to(st, other_vob(), b);
  RPO_HyperlinkType t(st, vob(), type_);
  // The link is found from its two ends and its type, and the result belongs to the VOB of the
  // from end.
  RPO_Hyperlink by_type(st, from, to, t);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(by_type.dbid(), ids.dbid);
  EXPECT_TRUE(by_type.vob() == vob());

  // The lookup starts in the other VOB with the handle of the to end, yet must give the link as it
  // is known in vob(), with the same database id as the lookup by type.
  RPO_Hyperlink by_handle(st, other_vob(), ids.to_handle, 7);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(by_handle.dbid(), ids.dbid);
  EXPECT_TRUE(by_handle.vob() == vob());

  // The ends are swapped. Direction is part of the match, so the same two objects and type give
  // RPO_E_NOT_FOUND and a null handle.
  RPO_Hyperlink none(st, to, from, t);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_TRUE(none.is_null());
  // The ends are right this time, but the link between them is not of the predefined merge type.
  RPO_Hyperlink wk(st, from, to, VOB_WKOBJ_MERGE_HLTYPE);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_TRUE(wk.is_null());
}

TEST_F(RpoHyperlink, SelectorFallsBackToTheDatabaseIdForm) {
  RPO_Hyperlink h = open(
      vob(), local_link(add_plain(VOB_MTYPE_FILE_ELEMENT), add_plain(VOB_MTYPE_FILE_ELEMENT)).dbid);
  RPO_ViewTag view;
  GCL_Status st;
  RPO_ObjSelector own;
  h.body()->construct_selector(st, view, own);
  EXPECT_TRUE(st.is_ok());
  // With the selector call failing, the same body must still deliver a selector. The failure does
  // not reach the caller: the status stays OK and only the kind of selector shows which form was
  // used.
  sim_test::fail("vob_obj_get_selector");
  RPO_ObjSelector fallback;
  h.body()->construct_selector(st, view, fallback);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(fallback.kind().kind(), VOB_OBJSEL_KIND_DBID);
}

TEST_F(RpoHyperlink, NullBodyFailsTheCheck) {
  RPO_Hyperlink h;
  GCL_Status st;
  GCL_String text;
  // Errors recorded earlier are dropped so that the count of 1 below belongs to this call alone.
  sim_test::clear_internal_errors();
  h.to_text(st, text);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  // This check stops the test when the list has another size, since the next line reads its first
  // entry.
  ASSERT_EQ(sim_test::internal_errors().size(), 1u);
  EXPECT_EQ(sim_test::internal_errors()[0].line, 839);
}

TEST_F(RpoHyperlink, PrintOutAndList) {
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT), b = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  RPO_Hyperlink h = open(vob(), local_link(a, b).dbid);
  std::ostringstream out;
  h.body()->insert(out);
  const std::string text = out.str();
  // Only the labels and the two texts are looked for, so spacing and the values after the other
  // labels are left open.
  for (const char* line : {"Hyperlink Type:", "From Object:", "To Object: ", "From String: src",
                           "To String: dst", "Comments: "})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  RPO_HyperlinkList list(8);
  list.Append(h);
  EXPECT_EQ(list[0].dbid(), h.dbid());
}

}  // namespace
