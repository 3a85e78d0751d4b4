// Elements: their meta-type checks, selector fallbacks, type, leaf name,
// trigger listing and checkout.
#include <gtest/gtest.h>

#include <sstream>

#include "fs_object_test_support.h"
#include "pfm.h"
#include "rpo_element.h"
#include "rpo_element_type.h"
#include "rpo_status_codes.h"
#include "rpo_trigger_type_list.h"
#include "sim_test_objects.h"

namespace {

using namespace fs_test;

// Each test drives RPO_Element against a simulated VOB world with a known element, then checks the
// status, the output arguments and the library calls made underneath. Faults are armed by the name
// of a library call just before the step they should hit, so the order of arming, calling and
// checking matters. One status is often carried through a whole test: the constructor taking a
// dbid skips its check when that status already holds a failure, while the selector constructor
// and the member calls go ahead and replace it. ElementTriggers hangs twenty triggers on the same
// element to exercise the batched listing.
class Element : public RpoWorld<fs_test::element_world> {};

TEST_F(Element, AVersionIsRefusedAFailureOnEntrySkipsTheTest) {
  GCL_Status st;
  RPO_Element refused(st, vob_, version(1));
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_TRUE(refused.body()->is_null());
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NOT_AN_ELEMENT_MTYPE), 1);
  EXPECT_TRUE(contains(st.error_message(), vob_utl_mtype_to_str(VOB_MTYPE_DIRECTORY_VERSION)));

  // With 9 already in the status the constructor binds the dbid but reads no meta-type, so even a
  // version is accepted and the 9 stays. The call count taken before it proves that the read was
  // skipped.
  st.set(9);
  long reads = sim_test::calls("vob_obj_get_mtype");
  RPO_Element unchecked(st, vob_, version(1));
  EXPECT_EQ(st.value(), 9);
  EXPECT_EQ(unchecked.dbid(), version(1)) << "still bound";
  EXPECT_EQ(sim_test::calls("vob_obj_get_mtype"), reads);

  st.set_ok();
  RPO_Element element(st, vob_, element_);
  EXPECT_TRUE(st.is_ok());
  bool directory = true;
  EXPECT_FALSE(element.is_directory(st, directory));
  // Here the read itself fails, which prints a different row from the one for a wrong kind and
  // passes on the read's own code.
  sim_test::fail("vob_obj_get_mtype");
  RPO_Element unread(st, vob_, element_);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_ELEMENT_MTYPE), 1);
}

TEST_F(Element, SelectorsResolveThroughTheLookupOrGenerally) {
  GCL_Status st;
  RPO_Element by_path(st, selector(in_view("/vobs/a/f.c")));
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(by_path.dbid(), element_);
  EXPECT_EQ(sim_test::calls("vob_resolve_general"), 0);

  // The lookup refuses, the general resolution finds the element.
  sim_test::fail("vob_resolve_elem");
  RPO_Element fallback(st, selector(in_view("/vobs/a/f.c%%")));
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(fallback.dbid(), element_);

  sim_test::fail("vob_resolve_elem");
  // The lookup fails again and the general resolution finds version 1, which exists but is no
  // element, so the kind check refuses it and leaves a null body.
  RPO_Element version_path(st, selector(in_view("/vobs/a/f.c%%/main/1")));
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_TRUE(version_path.body()->is_null());

  // The status still holds RPO_E_WRONG_KIND, so an ok result shows that this constructor sets it
  // afresh. The count of 3 is one lookup each for by_path, fallback and version_path, the two
  // failed ones included.
  RPO_Element by_dbid(st, selector("dbid:" + std::to_string(element_) + "@vob:/vobs/a"));
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::calls("vob_resolve_elem"), 3) << "a dbid selector skips the lookup";
}

TEST_F(Element, TypeAndLeafName) {
  GCL_Status st;
  RPO_Element element(st, vob_, element_);
  RPO_ElementType type;
  element.eltype(st, type);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(str(type.name()), "file");
  GCL_String leaf;
  element.name(st, view_tag(), leaf);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(str(leaf), "f.c");

  // The name is made in two steps, the path first and then the split into a leaf. A failure in the
  // first step returns its code before the leaf is written.
  sim_test::fail("vob_obj_to_pname_flags");
  element.name(st, view_tag(), leaf);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(str(leaf), "f.c") << "untouched when the path fails";
  // A failure in the second step behaves differently: the splitter's 3312 is replaced by
  // RPO_E_FAILED, and the leaf is emptied instead of keeping "f.c".
  sim_test::fail("fileutl_strip_leaf", 1, 3312);
  element.name(st, view_tag(), leaf);
  EXPECT_EQ(st.value(), RPO_E_FAILED) << "a path that cannot be split";
  EXPECT_EQ(str(leaf), "");
  sim_test::fail("vob_obj_get_type");
  element.eltype(st, type);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(str(type.name()), "file") << "untouched";
}

TEST_F(Element, PrintOutNamesTypeKindAndPathInMainline) {
  // The print-out gives the pathname as seen in a view tagged "mainline", so that view has to
  // exist before the body is printed.
  sim_test::ViewSpec view;
  view.tag = "mainline";
  view.region = kRegion;
  sim_test::add_view(view);
  GCL_Status st;
  RPO_Element element(st, vob_, element_);
  std::ostringstream out;
  out << *element.body();
  std::string text = out.str();
  EXPECT_NE(text.find("Pathname: " + view_dir("mainline") + "/vobs/a/f.c\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Is Directory: FALSE\n"), std::string::npos) << text;

  // Both faults are armed for a single print-out, and both ERROR lines must appear: a failure in
  // one part does not stop the other. The path's failure also brings its message text into the
  // output.
  sim_test::fail("vob_obj_get_type");
  sim_test::fail("vob_obj_to_pname_flags", 1, sim_test::kPlannedFailure, "no path today");
  std::ostringstream failed;
  failed << *element.body();
  text = failed.str();
  EXPECT_NE(text.find("ERROR: Failed to get pathname.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("no path today"), std::string::npos) << text;
  EXPECT_NE(text.find("ERROR: Failed to get type .\n"), std::string::npos) << text;
}

class ElementTriggers : public RpoWorld<fs_test::element_world> {
 protected:
  void SetUp() override {
    // The base SetUp has to run first, because the loop uses the ids_ and element_ of the world.
    RpoWorldTest::SetUp();
    for (int i = 0; i < 20; ++i) {
      uint32_t t = sim_test::add_named_object(ids_.replica, VOB_MTYPE_TRIGGER_TYPE,
                                              "trig" + std::to_string(i));
      triggers_.push_back(t);
      // The flag is false for i = 0, 5, 10 and 15 and true for the rest, which gives 16 plain
      // triggers and 4 inheritable ones.
      sim_test::add_trigger(ids_.replica, element_, t, i % 5 != 0);
    }
  }
  std::vector<uint32_t> triggers_;
};

TEST_F(ElementTriggers, PlainAndInheritableInBatchesOf16) {
  GCL_Status st;
  RPO_Element element(st, vob_, element_);
  // The list is made with 8 and ends up holding 16, so that number is no upper limit.
  RPO_TriggerTypeList list(8);
  element.triggers(st, list);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  ASSERT_EQ(list.Length(), 16u);
  EXPECT_EQ(list[0].dbid(), triggers_[1]);
  // Sixteen triggers fill one batch exactly, so a second call is needed to learn that there are no
  // more.
  EXPECT_EQ(sim_test::calls("vob_obj_next_triggers"), 2) << "16, then the end";
  EXPECT_EQ(sim_test::last_args("vob_obj_next_triggers").at(3), "16");
  element.inheritable_triggers(st, list);
  // A length of 4 and not 20 shows that the list is emptied before it is filled again.
  EXPECT_EQ(list.Length(), 4u);
  EXPECT_EQ(sim_test::last_args("vob_obj_next_triggers").at(2), "0");

  RPO_Element none;
  none.triggers(st, list);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(list.Length(), 0u);
  // Two calls for the plain listing and two for the inheritable one make 4; the null element adds
  // none, though it still empties the list.
  EXPECT_EQ(sim_test::calls("vob_obj_next_triggers"), 4) << "a null element asks nothing";
}

TEST_F(ElementTriggers, FailuresAndUnwindingsCloseTheCursor) {
  GCL_Status st;
  RPO_Element element(st, vob_, element_);
  RPO_TriggerTypeList list(8);
  // The second fetch fails, after the first has delivered its 16 entries. They stay in the list,
  // and the cursor must be closed on this path too.
  sim_test::fail("vob_obj_next_triggers", 2);
  element.triggers(st, list);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(list.Length(), 16u) << "the first batch kept";
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);

  // The same point is now left by an exception. It has to reach the caller with its status of 77,
  // and the cursor must be closed while the stack unwinds.
  sim_test::raise_in("vob_obj_next_triggers", 2, 77);
  try {
    element.triggers(st, list);
    ADD_FAILURE() << "the unwinding passes on";
  } catch (const pfm_unwind& e) {
    EXPECT_EQ(e.status, 77);
  }
  EXPECT_EQ(list.Length(), 16u);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);

  // The third meta-type read from here belongs to the third trigger type, so the listing stops
  // inside the first batch with 3 entries, the last being the one that failed.
  sim_test::fail("vob_obj_get_mtype", 3);
  element.triggers(st, list);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure) << "a failed trigger type ends it";
  EXPECT_EQ(list.Length(), 3u) << "the failed one appended";
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

TEST_F(Element, CheckoutFlagsAndEarlierFailures) {
  // The first argument clears 1 from the flags and the second adds 128: false and true give 128 +
  // 1 = 129, true and true give 128.
  const struct {
    bool first, second;
    const char* flags;
  } cases[] = {{false, false, "1"}, {true, false, "0"}, {false, true, "129"}, {true, true, "128"}};
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets an element of its own, g0.c to g3.c, so no case meets the checkout made by an
    // earlier one.
    std::string path = "/vobs/a/g" + std::to_string(n++) + ".c";
    uint32_t elem = sim_test::add_element(ids_.replica, path, false, 2);
    uint32_t latest = sim_test::latest_version(ids_.replica, sim_test::main_branch(ids_.replica, elem));
    GCL_Status st;
    RPO_Element element(st, selector(in_view(path)));
    ASSERT_TRUE(st.is_ok());
    element.checkout(st, S("co"), c.first, c.second);
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    auto args = sim_test::last_args("cmd_utl_checkout");
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args.at(9), c.flags);
    EXPECT_EQ(args.at(1), in_view(path));
    EXPECT_EQ(args.at(2), args.at(1));
    EXPECT_EQ(args.at(3), std::to_string(elem));
    EXPECT_EQ(args.at(5), std::to_string(latest));
  }

  // Each row is a set of calls that fail together. The first row blocks both the version lookup
  // and the general resolution, so neither can stand in for the other.
  const std::vector<std::vector<const char*>> steps = {
      {"vob_resolve_ver", "vob_resolve_general"}, {"vob_ver_get_branch"}, {"vob_utl_parse_objsel"}};
  for (const auto& step : steps) {
    GCL_Status st;
    // The element is made before the faults are armed, so the failure belongs to checkout and not
    // to the constructor.
    RPO_Element element(st, selector(in_view("/vobs/a/f.c")));
    long before = sim_test::calls("cmd_utl_checkout");
    for (const char* call : step) sim_test::fail(call, 1, 3099, std::string(), sim_test::kForever);
    element.checkout(st, S("co"), false, false);
    // The faults last until they are cleared, and left in place they would also hit the element
    // made for the next row.
    sim_test::clear_faults();
    EXPECT_FALSE(st.is_ok()) << step[0];
    EXPECT_EQ(sim_test::calls("cmd_utl_checkout"), before) << step[0];
  }
}

}  // namespace
