// The hyperlink manager: argument positions of the creations, nothing done
// on a failed status, the listing passes by direction, a failure in the
// middle of a listing, well-known types, deletion, and the hyperlink-type
// creation, deletion and listing.
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "libobj/rpo/rpo_test.h"
#include "pfm.h"
#include "rpo_hyperlink_manager.h"
#include "rpo_status_codes.h"
#include "sim_test_attrs.h"
#include "rpo_hyperlink_type.h"
#include "rpo_version.h"
#include "vob_hlink.h"

namespace {

using namespace rpo_test;

// Fixture with one manager on the test's own vob and one on a second vob. The helpers build
// handles from bare dbids, so a test can create objects in the simulated store and then hand them
// to the library.
class RpoHyperlinkManager : public RpoWorld<rpo_test::hlink_world> {
 protected:
  // The base set-up has to run first, since the managers are built from vob() and other_vob().
  void SetUp() override {
    RpoWorldTest::SetUp();
    GCL_Status st;
    manager_.emplace(st, vob());
    other_manager_.emplace(st, other_vob());
  }
  // Reverse order of SetUp: the managers go before the base class takes the world down, so neither
  // outlives the vobs it was built on.
  void TearDown() override {
    manager_.reset();
    other_manager_.reset();
    RpoWorldTest::TearDown();
  }
  RPO_VobObject object(const RPO_Vob& vob, uint32_t dbid) {
    GCL_Status st;
    return RPO_VobObject(st, vob, dbid);
  }
  RPO_HyperlinkType type(const RPO_Vob& vob, uint32_t dbid) {
    GCL_Status st;
    return RPO_HyperlinkType(st, vob, dbid);
  }
  // Optional, because a manager needs a vob at construction and the vobs are used only once SetUp
  // runs, after the fixture itself has been constructed.
  std::optional<RPO_HyperlinkManager> manager_, other_manager_;
};

// The recorder keeps a call's arguments as strings, so the test can check positions by index.
// Distinct literals in the string slots and two different type ids make a swapped pair show up.
TEST_F(RpoHyperlinkManager, CreateFormsPassTheirArgumentsInPlace) {
  RPO_VobObject a = object(vob(), add_plain(VOB_MTYPE_FILE_ELEMENT)),
                b = object(vob(), add_plain(VOB_MTYPE_FILE_ELEMENT));
  // A second type, so that the from type (index 2) and the to type (index 7) cannot be confused:
  // type_ must arrive at the first and t2 at the second.
  uint32_t t2 = sim_test::add_hltype(replica(), "Second");
  GCL_Status st;
  RPO_Hyperlink out;
  manager_->create_hyperlink(st, a, type(vob(), type_), "s1", "s2", b, type(vob(), t2), "s3", true,
                             false, "made", "s4", out);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  std::vector<std::string> args = sim_test::last_args("vob_hlink_create");
  EXPECT_EQ(args[2], std::to_string(type_));
  EXPECT_EQ(args[3], "s1");
  EXPECT_EQ(args[4], "s2");
  EXPECT_EQ(args[7], std::to_string(t2));
  EXPECT_EQ(args[8], "s3");
  EXPECT_EQ(args[9], "1");
  EXPECT_EQ(args[10], "0");
  EXPECT_EQ(args[11], "0");
  // The last string of the creation, "s4" here, fills two neighbouring slots, 12 and 13, while the
  // comment "made" comes after both at 14, although the caller gives it earlier.
  EXPECT_EQ(args[12], "s4");
  EXPECT_EQ(args[13], "s4");
  EXPECT_EQ(args[14], "made");
  EXPECT_FALSE(out.is_null());
  EXPECT_TRUE(out.vob() == vob());

  // This form takes a single type, and it must reach both type slots. Its parameters are also
  // ordered differently: "s2" follows the type here but still has to land at index 4, ahead of
  // "s3" at 8.
  manager_->create_hyperlink(st, a, "s1", b, "s3", type(vob(), t2), "s2", false, true, "c", "last",
                             out);
  args = sim_test::last_args("vob_hlink_create");
  EXPECT_EQ(args[2], std::to_string(t2));
  EXPECT_EQ(args[7], std::to_string(t2));
  EXPECT_EQ(args[3], "s1");
  EXPECT_EQ(args[4], "s2");
  EXPECT_EQ(args[8], "s3");
  EXPECT_EQ(args[12], "last");
  EXPECT_EQ(args[13], "last");
  // The text read back from the new hyperlink is "s3", the string at index 8, not "s1" or "s2".
  GCL_String text;
  out.to_text(st, text);
  EXPECT_STREQ(text.c_str(), "s3");

  // A well-known type goes through a library call of its own with a shorter argument list, so the
  // doubled last string sits at 5 and 6 instead of 12 and 13.
  manager_->create_hyperlink(st, a, b, VOB_WKOBJ_MERGE_HLTYPE, "wk", "only", out);
  EXPECT_TRUE(st.is_ok());
  args = sim_test::last_args("vob_hlink_create_wk");
  EXPECT_EQ(args[5], "only");
  EXPECT_EQ(args[6], "only");
}

TEST_F(RpoHyperlinkManager, AFailedStatusOnEntryCallsNothing) {
  RPO_VobObject a = object(vob(), add_plain(VOB_MTYPE_FILE_ELEMENT)),
                b = object(vob(), add_plain(VOB_MTYPE_FILE_ELEMENT));
  GCL_Status st;
  // The status is already bad before the manager is called, which is the whole precondition of the
  // first half.
  st.set(RPO_E_FAILED);
  RPO_Hyperlink out;
  // The body pointer is compared rather than is_null(), so replacing the output's body with
  // another null one would be noticed too.
  RPO_VobObjectRep* before = out._xxx_body();
  manager_->create_hyperlink(st, a, b, VOB_WKOBJ_MERGE_HLTYPE, "c", "s", out);
  manager_->create_hyperlink(st, a, "s1", b, "s3", type(vob(), type_), "s2", false, false, "c",
                             "s", out);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_EQ(out._xxx_body(), before);
  // Call counts cannot be negative, so a sum of 0 proves that neither creation call was made.
  EXPECT_EQ(sim_test::calls("vob_hlink_create") + sim_test::calls("vob_hlink_create_wk"), 0);
  // Second half: the status is good on entry and the library call itself fails. The output must
  // keep its body in this case as well.
  sim_test::fail("vob_hlink_create");
  GCL_Status fresh;
  manager_->create_hyperlink(fresh, a, "s1", b, "s3", type(vob(), type_), "s2", false, false, "c",
                             "s", out);
  EXPECT_EQ(fresh.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(out._xxx_body(), before);
}

TEST_F(RpoHyperlinkManager, ListingPassesByDirection) {
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT), b = add_plain(VOB_MTYPE_FILE_ELEMENT),
           c = add_plain(VOB_MTYPE_FILE_ELEMENT);
  // One link leaves a and one arrives at it, so a single-direction pass finds one and the two
  // passes together find two.
  local_link(a, b);
  local_link(c, a);
  RPO_VobObject obj = object(vob(), a);
  struct Case {
    int direction;
    unsigned length;
    long calls;
  } cases[] = {{0, 2, 4}, {1, 1, 2}, {2, 1, 2}, {3, 0, 0}, {5, 0, 0}, {-1, 0, 0}, {1 << 30, 0, 0}};
  // The loop casts values such as -1 and 1 << 30 to the enum. With int as the fixed underlying
  // type such a cast is well defined, and this pins the type at compile time.
  static_assert(std::is_same<std::underlying_type<RPO_HyperlinkManager::HyperlinkDirection>::type,
                             int>::value,
                "every int is a direction");
  for (const Case& k : cases) {
    RPO_HyperlinkCompositeList list(8);
    // A stale entry put in beforehand: a length of 0 for the unknown directions shows that the
    // list is emptied even when no pass runs, and 2 instead of 3 shows that results replace the
    // old content.
    list.Append(RPO_HyperlinkComposite());
    GCL_Status st;
    // The counter runs on across the cases, so the calls of one case are the difference from this
    // value.
    long calls = sim_test::calls("vob_obj_next_hlinks");
    manager_->hyperlinks(st, list, obj, RPO_HyperlinkManager::HyperlinkDirection(k.direction));
    EXPECT_TRUE(st.is_ok()) << k.direction;
    EXPECT_EQ(list.Length(), k.length) << k.direction;
    EXPECT_EQ(sim_test::calls("vob_obj_next_hlinks") - calls, k.calls) << k.direction;
    if (k.direction == 1) {
      EXPECT_EQ(sim_test::last_args("vob_obj_next_hlinks")[3], "0");
    }
  }
  // The filter type exists but no hyperlink is of it, so both passes must yield nothing although a
  // has two links.
  RPO_HyperlinkCompositeList typed(8);
  GCL_Status st;
  manager_->hyperlinks(st, typed, obj, type(vob(), sim_test::add_hltype(replica(), "Unused")),
                       RPO_HyperlinkManager::BOTH);
  EXPECT_EQ(typed.Length(), 0u);
}

TEST_F(RpoHyperlinkManager, AFailureMidCursorKeepsEarlierBatches) {
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT);
  // Forty links need more than one batch; the first holds 32, which leaves 8 for the second fetch.
  for (int i = 0; i < 40; ++i) local_link(a, add_plain(VOB_MTYPE_FILE_ELEMENT));
  RPO_HyperlinkCompositeList list(8);
  // The fault hits the second fetch. The 32 links already appended stay in the list, the error
  // reaches the caller, and the cursor is still closed exactly once.
  sim_test::fail("vob_obj_next_hlinks", 2);
  GCL_Status st;
  manager_->hyperlinks(st, list, object(vob(), a), RPO_HyperlinkManager::FROM_END);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(list.Length(), 32u);
  EXPECT_EQ(sim_test::calls("vob_ob_cursor_close"), 1);
}

TEST_F(RpoHyperlinkManager, WellKnownTypes) {
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT), b = add_plain(VOB_MTYPE_FILE_ELEMENT);
  GCL_Status st;
  RPO_Hyperlink made;
  manager_->create_hyperlink(st, object(vob(), a), object(vob(), b), VOB_WKOBJ_GUARD_HLTYPE, "g",
                             "", made);
  // An ordinary hyperlink between the same two objects, there to be filtered out: only the guard
  // one may appear below.
  local_link(a, b);
  RPO_HyperlinkCompositeList list(8);
  manager_->hyperlinks(st, list, object(vob(), a), VOB_WKOBJ_GUARD_HLTYPE,
                       RPO_HyperlinkManager::BOTH);
  EXPECT_TRUE(st.is_ok());
  ASSERT_EQ(list.Length(), 1u);
  RPO_Hyperlink h;
  list[0].hyperlink(st, h);
  EXPECT_EQ(h.dbid(), made.dbid());

  // The type number 31 leads to a not-found status. The list keeps the one entry of the previous
  // listing, so this failure comes before the list is emptied.
  manager_->hyperlinks(st, list, object(vob(), a), 31, RPO_HyperlinkManager::BOTH);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_EQ(list.Length(), 1u);
}

TEST_F(RpoHyperlinkManager, ACrossVobHyperlinkIsFoundFromBothEnds) {
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT);
  uint32_t b = sim_test::add_vob_object(other(), VOB_MTYPE_FILE_ELEMENT);
  // The two ends live in different vobs, and the creation is given a type from each end's own vob:
  // type_ for a and this one for b.
  uint32_t t_other = sim_test::add_hltype(other(), "Design");
  GCL_Status st;
  RPO_Hyperlink made;
  manager_->create_hyperlink(st, object(vob(), a), type(vob(), type_), "from", "", object(other_vob(), b),
                             type(other_vob(), t_other), "to", false, false, "x", "", made);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  RPO_HyperlinkCompositeList here(8), there(8);
  manager_->hyperlinks(st, here, object(vob(), a), RPO_HyperlinkManager::BOTH);
  other_manager_->hyperlinks(st, there, object(other_vob(), b), RPO_HyperlinkManager::BOTH);
  ASSERT_EQ(here.Length(), 1u);
  ASSERT_EQ(there.Length(), 1u);
  RPO_Hyperlink h1, h2;
  here[0].hyperlink(st, h1);
  there[0].hyperlink(st, h2);
  EXPECT_TRUE(st.is_ok());
  // Both ends must lead to one and the same hyperlink. The oids agree, and the handle reached from
  // the other vob has the dbid that the creation returned.
  EXPECT_TRUE(h1.oid() == h2.oid());
  EXPECT_EQ(h2.dbid(), made.dbid());

  manager_->delete_hyperlink(st, made, "gone", true);
  EXPECT_TRUE(st.is_ok());
  EXPECT_FALSE(sim_test::hlink_exists(replica(), made.dbid()));
  // The list still holds the hyperlink found earlier, so a length of 0 shows both that the
  // deletion took effect and that the listing replaces old content.
  manager_->hyperlinks(st, here, object(vob(), a), RPO_HyperlinkManager::BOTH);
  EXPECT_EQ(here.Length(), 0u);
}

TEST_F(RpoHyperlinkManager, HyperlinkTypesCreateDeleteAndList) {
  GCL_Status st;
  RPO_AttributeTypeList attrs(4);
  std::vector<uint32_t> ids;
  // The ids are kept in creation order next to the list that is passed in, so the vector
  // comparison below checks the order as well as the number of attribute types.
  for (const char* name : {"x", "y", "z"}) {
    ids.push_back(add_named(VOB_MTYPE_ATTRIBUTE_TYPE, name));
    attrs.Append(RPO_AttributeType(st, vob(), ids.back()));
  }
  RPO_HyperlinkType made;
  manager_->create_hyperlink_type(st, RPO_ObjSelector(st, GCL_String("hltype:Fresh")),
                                  VOB_OCCURS_VER_PER_ELEM, VOB_OCCURS_VER_PER_BRANCH,
                                  VOB_GLOBALNESS_GLOBAL, VOB_MASTER_SHARED, attrs, "new", made);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::hltype_facts(replica(), made.dbid()).attr_types, ids);
  EXPECT_EQ(sim_test::last_args("vob_hltype_create")[5], "0");

  // A separate null handle: a selector naming a label type is refused with a wrong-kind status and
  // must leave this output null.
  RPO_HyperlinkType untouched;
  manager_->create_hyperlink_type(
      st, RPO_ObjSelector(st, GCL_String("lbtype:Wrong")), VOB_OCCURS_VER_PER_ELEM,
      VOB_OCCURS_VER_PER_BRANCH, VOB_GLOBALNESS_GLOBAL, VOB_MASTER_SHARED, attrs, "new", untouched);
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_TRUE(untouched.is_null());

  RPO_HyperlinkTypeList list(8);
  // The status still carries the wrong-kind failure at this point. The listing starts it afresh,
  // unlike create_hyperlink, which does nothing on a failed status.
  manager_->hyperlink_types(st, list, true);
  EXPECT_TRUE(st.is_ok());
  unsigned all = list.Length();
  EXPECT_EQ(all, 4u);  // guard, merge, Design, Fresh
  // The flagged type is left out when the last argument is false, so 3 of the 4 types remain. With
  // true it would still be counted.
  sim_test::set_object_flags(replica(), made.dbid(), sim_test::ObjectFlags{true, false, false});
  manager_->hyperlink_types(st, list, false);
  EXPECT_EQ(list.Length(), all - 1);

  // The flagged type itself is deleted, so this time even the full listing, with true, drops from
  // 4 to 3.
  manager_->delete_hyperlink_type(st, made, false, "bye");
  EXPECT_TRUE(st.is_ok());
  manager_->hyperlink_types(st, list, true);
  EXPECT_EQ(list.Length(), all - 1);
  EXPECT_FALSE(manager_->is_null());
  EXPECT_TRUE(RPO_HyperlinkManager().is_null());
}

TEST_F(RpoHyperlinkManager, FindMergeOfTwoVersions) {
  uint32_t v1 = add_plain(VOB_MTYPE_DIRECTORY_VERSION), v2 = add_plain(VOB_MTYPE_DIRECTORY_VERSION),
           v3 = add_plain(VOB_MTYPE_DIRECTORY_VERSION);
  GCL_Status st;
  RPO_Hyperlink merge;
  // The merge runs from v1 to v2, so find_merge is asked on the to version, b, with the from
  // version, a, as its argument.
  manager_->create_hyperlink(st, object(vob(), v1), object(vob(), v2), VOB_WKOBJ_MERGE_HLTYPE,
                             "merged", "", merge);
  ASSERT_TRUE(st.is_ok());
  RPO_Version a(st, vob(), v1), b(st, vob(), v2), c(st, vob(), v3);
  RPO_Hyperlink found;
  b.find_merge(st, a, found);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(found.dbid(), merge.dbid());
  // The output still holds the merge found above. A search without a result must reset it to null,
  // whereas a failed creation leaves its output alone.
  a.find_merge(st, c, found);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_TRUE(found.is_null());
}

}  // namespace

namespace {

// A raise inside the library travels as a C++ exception through the listing. No code after the
// failing call runs then, so the cursor has to be released during unwinding.
TEST_F(RpoHyperlinkManager, AnUnwindingRaiseClosesTheListingCursor) {
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT);
  for (int i = 0; i < 40; ++i) local_link(a, add_plain(VOB_MTYPE_FILE_ELEMENT));
  RPO_HyperlinkCompositeList list(8);
  sim_test::raise_in("vob_obj_next_hlinks", 2, 77);
  GCL_Status st;
  try {
    manager_->hyperlinks(st, list, object(vob(), a), RPO_HyperlinkManager::BOTH);
    // Reached only if nothing was thrown; without it a swallowed raise would let the test go on to
    // the checks below.
    ADD_FAILURE() << "the raise did not pass through";
  } catch (const pfm_unwind& u) {
    EXPECT_EQ(u.status, 77);
  }
  // The first batch of 32 was appended before the second fetch raised, and it stays, just as with
  // an ordinary failure.
  EXPECT_EQ(list.Length(), 32u);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);

  std::vector<uint32_t> ids;
  for (int i = 0; i < 12; ++i)
    ids.push_back(add_named(VOB_MTYPE_ATTRIBUTE_TYPE, "r" + std::to_string(i)));
  RPO_HyperlinkType wide = type(vob(), sim_test::add_hltype(replica(), "Wide", {0, 0, ids}));
  sim_test::raise_in("vob_type_next_attr_types", 2, 78);
  RPO_AttributeTypeList read(8);
  // The attribute type listing behaves differently: twelve types need a second batch, and a raise
  // there leaves the caller's list without even the first one.
  EXPECT_THROW(wide.body()->attribute_types(st, read), pfm_unwind);
  EXPECT_EQ(read.Length(), 0u) << "a listing cut short leaves the list as it was";
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

TEST_F(RpoHyperlinkManager, EachCallsFailureIsPassedOn) {
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT), b = add_plain(VOB_MTYPE_FILE_ELEMENT);
  auto ids = local_link(a, b);
  // Together with the guard, merge and Design types this makes 43, enough for the type listing to
  // need a second fetch, which is the one that the table makes fail.
  for (int i = 0; i < 40; ++i) sim_test::add_hltype(replica(), "t" + std::to_string(i));
  GCL_Status st;
  RPO_Hyperlink h(st, vob(), ids.dbid, nullptr);
  RPO_HyperlinkType t = type(vob(), type_);
  RPO_AttributeTypeList none(4);
  RPO_HyperlinkTypeList types(8);
  RPO_HyperlinkType out;
  RPO_Hyperlink merge;
  // A case names the library call to fail, which occurrence of it, and the operation that reaches
  // it. The lambdas capture by reference, so the handles above must outlive the loop.
  struct Case {
    const char* call;
    long nth;
    std::function<void(GCL_Status&)> run;
  } cases[] = {
      {"vob_hlink_delete", 1, [&](GCL_Status& s) { manager_->delete_hyperlink(s, h, "c", false); }},
      {"vob_hltype_delete", 1,
       [&](GCL_Status& s) { manager_->delete_hyperlink_type(s, t, true, "c"); }},
      {"vob_hltype_create", 1,
       [&](GCL_Status& s) {
         manager_->create_hyperlink_type(s, RPO_ObjSelector(s, GCL_String("hltype:N")),
                                         VOB_OCCURS_NULL, VOB_OCCURS_NULL, VOB_GLOBALNESS_GLOBAL,
                                         VOB_MASTER_SHARED, none, "c", out);
       }},
      {"vob_ob_next_objs", 2, [&](GCL_Status& s) { manager_->hyperlink_types(s, types, true); }},
      {"vob_obj_get_obsolete", 3,
       [&](GCL_Status& s) { manager_->hyperlink_types(s, types, false); }},
      {"vob_hltype_redefine", 1,
       [&](GCL_Status& s) {
         RPO_HyperlinkTypeUpdate r;
         r.SetFromOccurs(VOB_OCCURS_VER_PER_ELEM);
         t.body()->redefine(s, r, "c");
       }},
      {"vob_hlink_create_wk", 1,
       [&](GCL_Status& s) {
         manager_->create_hyperlink(s, object(vob(), a), object(vob(), b), VOB_WKOBJ_MERGE_HLTYPE,
                                    "c", "s", merge);
       }},
      {"vob_ver_find_merge", 1,
       [&](GCL_Status& s) {
         // The version is compared with itself because the result does not matter: the planned
         // fault strikes in the call.
         RPO_Version v(s, vob(), add_plain(VOB_MTYPE_DIRECTORY_VERSION));
         v.find_merge(s, v, merge);
       }},
  };
  for (const Case& c : cases) {
    sim_test::fail(c.call, c.nth);
    // A fresh status for each case, since a failure left from the one before would stop operations
    // that do nothing on a bad status.
    GCL_Status s;
    c.run(s);
    EXPECT_EQ(s.value(), sim_test::kPlannedFailure) << c.call;
    EXPECT_EQ(sim_test::live("vob.cursors"), 0) << c.call;
    // Drops the plan, so that a fault cannot leak into the next case.
    sim_test::clear_faults();
  }
  // No failed creation or search may have filled its output, and the hyperlink whose deletion
  // failed must still exist.
  EXPECT_TRUE(out.is_null());
  EXPECT_TRUE(merge.is_null());
  EXPECT_TRUE(sim_test::hlink_exists(replica(), ids.dbid));
}

TEST_F(RpoHyperlinkManager, AnUnconvertedEndIdLeadsToTheNullObject) {
  uint32_t a = add_plain(VOB_MTYPE_FILE_ELEMENT), b = add_plain(VOB_MTYPE_FILE_ELEMENT);
  auto ids = local_link(a, b);
  GCL_Status st;
  RPO_HyperlinkArrow arrow(st, vob(), ids.from_handle);
  // The arrow is seen from a, so its to object would be b. When b's oid cannot be turned into a
  // dbid, the failure is not reported: the status stays good and the caller gets a null object.
  sim_test::fail("vob_obj_oid_to_dbid");
  RPO_VobObject end;
  arrow.to_object(st, end, false);
  EXPECT_TRUE(st.is_ok());
  EXPECT_TRUE(end.is_null());
}

}  // namespace

namespace {

// A selector of another kind creates no hyperlink type: the output keeps
// what it held and the message names the selector as given.
TEST_F(RpoHyperlinkManager, ASelectorOfAnotherKindCreatesNoHyperlinkType) {
  RPO_AttributeTypeList none(4);
  // The output starts out holding a real type, so that being overwritten and being reset to null
  // would both be seen.
  RPO_HyperlinkType held = type(vob(), type_);
  // The elements must share one type for the braced list to be deduced, hence the explicit
  // std::string around the literals.
  for (const std::string& text : {std::string("lbtype:REL1"), std::string("eltype:text_file"),
                                  std::string("attype:Size"), "vob:" + vob_tag()}) {
    SCOPED_TRACE(text);
    RPO_ObjSelector chosen = selector(text);
    GCL_Status st;
    manager_->create_hyperlink_type(st, chosen, VOB_OCCURS_VER_PER_ELEM, VOB_OCCURS_VER_PER_BRANCH,
                                    VOB_GLOBALNESS_GLOBAL, VOB_MASTER_SHARED, none, "c", held);
    EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
    EXPECT_EQ(std::string(st.error_message().c_str()),
              "Object selector has invalid type: \"" + std::string(text) + "\".\n");
    EXPECT_EQ(held.dbid(), type_) << "the output is untouched";
  }
  // One message for each of the four selectors, while the library is not called at all: the kind
  // is checked before anything is sent.
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_BAD_SELECTOR_TYPE), 4);
  EXPECT_EQ(sim_test::calls("vob_hltype_create"), 0);
}

}  // namespace
