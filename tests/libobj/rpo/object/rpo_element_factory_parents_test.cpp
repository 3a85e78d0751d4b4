// Element creation and its parent directory: checking it out and in, and
// making the missing directory elements above the element, with the parent
// hooks' calls and the status each of them is told, on the main paths and
// at each failure.
#include <map>

#include "libobj/rpo/object/element_factory_test_support.h"
#include "gcl_imsg_redirect.h"
#include "rpo_status_codes.h"
#include "vob_elem.h"

namespace {

using namespace rpo_test;

using ElementFactoryParentsTest = ElementFactoryTest;

// The number of missing directories decides the path taken. With none, the root's own checkout
// goes through the parent_checkout hooks; with one or two, the parent_mkelem hooks take over and
// the root is checked out and in without a hook line of its own.
enum class Setup {
  kCheckout,  // the root directory is checked out and in for the element
  kMkelem,    // view-private m/ is made an element for m/f
  kMkelem2,   // view-private m/n/ are made elements for m/n/f
};

// One run of the factory with at most one injected failure. The rows and hooks are compared whole
// and in order, so a missing, extra or swapped entry fails the case as surely as a wrong status.
struct ParentsCase {
  const char* what;
  Setup setup;
  std::string call;  // failed at its nth call ("" none)
  long nth;
  bool checkout_allowed;  // parent_checkout_request's answer
  int status;
  std::vector<int> rows;
  // Kept relative through "@" because the directory's name depends on the case's position in the
  // table, which is known only inside the loop.
  std::vector<std::string> hooks;  // parent hook calls; "@" is the element's directory
};

// The status an injected failure carries. A case that expects it shows that the failing call's own
// status reaches the caller; where the VOB does not open or a checkout is refused, the run ends
// with RPO_E_FAILED instead.
constexpr int kPlanned = sim_test::kPlannedFailure;
// The fixed underlying type int lets these names stand directly in the rows' vector<int> without
// casts or narrowing.
enum : int {
  R4 = RPO_ELFACTORY_MSG_CREATE_FAILED,
  R5 = RPO_ELFACTORY_MSG_NO_CHECKOUT_STATE,
  R6 = RPO_ELFACTORY_MSG_PARENT_NOT_CHECKED_OUT,
  R7 = RPO_ELFACTORY_MSG_NO_VOB_HANDLE,
  R8 = RPO_ELFACTORY_MSG_PARENT_CHECKOUT_FAILED,
  R10 = RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED,
  R12 = RPO_ELFACTORY_MSG_CHECKIN_FAILED,
  R13 = RPO_ELFACTORY_MSG_ELEMENT_CREATED,
  R14 = RPO_ELFACTORY_MSG_NO_BRANCH,
  R19 = RPO_ELFACTORY_MSG_NO_PARENT_ELTYPE,
  R20 = RPO_ELFACTORY_MSG_NO_PARENT_DBID,
  R22 = RPO_ELFACTORY_MSG_CHECKOUT_FAILED,
};

// The check-in failure cases reuse entries 0 to 2 by index and replace the last one, so the order
// and number of lines here must stay as they are.
const std::vector<std::string> kCheckoutOk = {
    "parent_checkout_request /vobs/proj", "parent_checkout_observe /vobs/proj ok",
    "parent_checkin_request /vobs/proj", "parent_checkin_observe /vobs/proj ok"};
// Serves one and two missing directories alike. For m2/n/f the hooks name only m2/n, the element's
// own directory; m2 above it is made without a parent hook line.
const std::vector<std::string> kMkelemOk = {"parent_mkelem_request @", "mkelem_begin @", "mkelem_end @ ok",
                                            "parent_mkelem_observe @ ok", "parent_checkin_request @",
                                            "parent_checkin_observe @ ok"};
// Shared by failures at quite different depths of the making. Once it has begun, both the end and
// the observe hook are told of the failure, and no check-in is requested.
const std::vector<std::string> kMkelemFailed = {"parent_mkelem_request @", "mkelem_begin @",
                                                "mkelem_end @ failed", "parent_mkelem_observe @ failed"};

// This must stay below the three hook lists: they are built at start-up in order of definition,
// and the table copies them. nth depends on the setup. With kCheckout the first vob_utl_checkin is
// the element's first version and the second the parent's, hence 2 for "check-in fails"; with
// kMkelem the first is already the root's, hence 1. R13 at the front of the rows means the element
// was made and only the parent's check-in failed, yet the run still returns the failure.
const ParentsCase kParentsCases[] = {
    {"checked out and in", Setup::kCheckout, "", 0, true, 0, {R13}, kCheckoutOk},
    {"made", Setup::kMkelem, "", 0, true, 0, {R13}, kMkelemOk},
    {"made two deep", Setup::kMkelem2, "", 0, true, 0, {R13}, kMkelemOk},
    {"resolution fails", Setup::kCheckout, "vob_resolve_nsdir", 1, true, kPlanned, {R19, R4}, {}},
    {"the VOB does not open", Setup::kCheckout, "vob_ob_get_wk_obj", 1, true, RPO_E_FAILED, {R7, R4}, {}},
    {"checkout state unknown", Setup::kCheckout, "vob_ver_is_checked_out", 1, true, kPlanned, {R5, R4}, {}},
    {"checkout refused", Setup::kCheckout, "", 0, false, RPO_E_FAILED, {R6, R4}, {"parent_checkout_request /vobs/proj"}},
    {"element of the version unknown", Setup::kCheckout, "vob_ver_get_elem", 1, true, kPlanned, {R20, R4},
     {"parent_checkout_request /vobs/proj", "parent_checkout_observe /vobs/proj failed"}},
    {"branch of the version unknown", Setup::kCheckout, "vob_ver_get_branch", 1, true, kPlanned, {R14, R8, R4},
     {"parent_checkout_request /vobs/proj", "parent_checkout_observe /vobs/proj failed"}},
    {"checkout fails", Setup::kCheckout, "cmd_utl_checkout", 1, true, kPlanned, {R22, R8, R4},
     {"parent_checkout_request /vobs/proj", "parent_checkout_observe /vobs/proj failed"}},
    {"check-in: branch unknown", Setup::kCheckout, "vob_ver_get_branch", 4, true, kPlanned, {R13, R14},
     {kCheckoutOk[0], kCheckoutOk[1], kCheckoutOk[2], "parent_checkin_observe /vobs/proj failed"}},
    {"check-in: element unknown", Setup::kCheckout, "vob_ver_get_elem", 2, true, kPlanned, {R13, R20},
     {kCheckoutOk[0], kCheckoutOk[1], kCheckoutOk[2], "parent_checkin_observe /vobs/proj failed"}},
    {"check-in fails", Setup::kCheckout, "vob_utl_checkin", 2, true, kPlanned, {R13, R12},
     {kCheckoutOk[0], kCheckoutOk[1], kCheckoutOk[2], "parent_checkin_observe /vobs/proj failed"}},
    {"making: resolution fails", Setup::kMkelem, "vob_resolve_nsdir", 2, true, kPlanned, {R19, R4}, kMkelemFailed},
    {"making: the VOB does not open", Setup::kMkelem, "vob_ob_get_wk_obj", 1, true, RPO_E_FAILED, {R7, R4}, kMkelemFailed},
    {"making: checkout state unknown", Setup::kMkelem, "vob_ver_is_checked_out", 1, true, kPlanned, {R5, R4},
     kMkelemFailed},
    {"making: element of the version unknown", Setup::kMkelem, "vob_ver_get_elem", 1, true, kPlanned, {R20, R4},
     kMkelemFailed},
    {"making: the top checkout fails", Setup::kMkelem, "cmd_utl_checkout", 1, true, kPlanned, {R22, R8, R4},
     kMkelemFailed},
    {"making: creation fails", Setup::kMkelem, "vob_elem_create_cat_pname", 1, true, kPlanned, {R4},
     kMkelemFailed},
    {"making: the new directory's checkout fails", Setup::kMkelem, "cmd_utl_checkout", 2, true, kPlanned,
     {R22, R4, R10}, kMkelemFailed},
    {"making: an upper directory's check-in fails", Setup::kMkelem2, "vob_utl_checkin", 1, true, kPlanned,
     {R12, R4}, kMkelemFailed},
    {"making: the top check-in fails", Setup::kMkelem, "vob_utl_checkin", 1, true, kPlanned, {R12, R4},
     kMkelemFailed},
    {"making: the top check-in's branch unknown", Setup::kMkelem, "vob_ver_get_branch", 3, true, kPlanned,
     {R14, R4}, kMkelemFailed},
};

// All cases run against one simulated VOB, so each needs fresh names, its own starting index into
// the printed rows, and a root directory that the case before has not left checked out.
TEST_F(ElementFactoryParentsTest, ParentHooksAreToldEachOutcome) {
  // The prefix ends above /vobs, so the logged paths read /vobs/proj/... as the table spells them.
  const std::string views = dir_.path() + "/views/" + kView;
  int n = 0;
  for (const ParentsCase& c : kParentsCases) {
    SCOPED_TRACE(c.what);
    // A successful case leaves its element behind, so a repeated name would meet an existing one.
    // Case 0 works on m0, case 1 on m1/f, case 2 on m2/n/f.
    const std::string dir = "m" + std::to_string(n++);
    std::string element;
    switch (c.setup) {
      case Setup::kCheckout:
        element = dir;
        write(at(element), "data");
        break;
      case Setup::kMkelem:
        element = dir + "/f";
        write(at(element), "data");
        break;
      case Setup::kMkelem2:
        element = dir + "/n/f";
        write(at(element), "data");
        break;
    }
    RecordingFactory factory;
    factory.root = views;
    factory.parent_checkout = c.checkout_allowed;
    // Check-in and making are allowed in every case, so the absence of their hook lines comes from
    // where the run stopped and not from a refusal.
    factory.parent_checkin = true;
    factory.parent_mkelem = true;
    // Armed only after the data is written and cleared right after the run, so neither the
    // preparation nor the checks and the uncheckout below can use up or meet the failure.
    if (!c.call.empty()) sim_test::fail(c.call, c.nth);
    // Printed rows pile up over the whole test; this index cuts off those of earlier cases.
    size_t from = sim_test::printed().size();
    Outcome run;
    create(factory, run, at(element));
    sim_test::clear_faults();
    EXPECT_EQ(run.st.value(), c.status) << run.st.error_message().c_str();
    EXPECT_EQ(rows_of(kTable, from), c.rows);
    std::vector<std::string> want;
    // Taken by value, since the "@" is replaced in the line and the table must keep its own.
    for (std::string line : c.hooks) {
      size_t at_sign = line.find('@');
      // For m2/n/f the last slash is at 4, so "@" becomes /vobs/proj/m2/n. An element without a
      // slash would give its own name, but the kCheckout cases spell out /vobs/proj and use no
      // "@".
      if (at_sign != std::string::npos)
        line.replace(at_sign, 1, "/vobs/proj/" + element.substr(0, element.rfind('/')));
      want.push_back(line);
    }
    std::vector<std::string> hooks;
    // The factory also logs the element's own hooks, which are dropped here. The parent_ prefix is
    // kept broad, so a parent hook that no case lists would show up as a difference.
    for (const std::string& line : factory.log)
      if (line.rfind("parent_", 0) == 0 || line.rfind("mkelem_begin", 0) == 0 || line.rfind("mkelem_end", 0) == 0)
        hooks.push_back(line);
    EXPECT_EQ(hooks, want);
    // The data is in place or named aside.
    const std::string moved = factory.moved().path().c_str();
    // An empty path means nothing is left aside, so the data must be readable under its own name.
    // Otherwise the user can find it only through the error message, which must contain the path.
    if (moved.empty())
      EXPECT_EQ(velo_test::TempDir::read(at(element)), "data");
    else
      EXPECT_NE(std::string(run.st.error_message().c_str()).find(moved), std::string::npos);
    // The root checked in again for the next case.
    GCL_Status quiet;
    GCL_ImsgRedirect capture(quiet);
    // The result is ignored on purpose: after a case that checked the root in, or never checked it
    // out, there is nothing to undo.
    vob_utl_uncheckout(sim_test::vob_handle(ids_.replica), "", root_elem_,
                       sim_test::main_branch(ids_.replica, root_elem_), kView, "", "", nullptr, 0, nullptr);
  }
}

// The parent hooks of a factory that overrides none: the requests answer
// no, the comments stay as given, and the observers neither call out, nor
// print, nor touch what they are told.
TEST_F(ElementFactoryParentsTest, TheDefaultParentHooksDeclineAndLeaveAllAlone) {
  const RPO_ElementFactory factory;
  const GCL_Pathname dir(GCL_String(at("d").c_str()));
  EXPECT_FALSE(factory.parent_checkout_request(dir));
  EXPECT_FALSE(factory.parent_checkin_request(dir));
  EXPECT_FALSE(factory.parent_mkelem_request(dir));
  // Both hooks take the comment by reference and could rewrite it, so each gets a fresh one to
  // leave unchanged.
  for (auto hook : {&RPO_ElementFactory::parent_checkout_comment, &RPO_ElementFactory::parent_checkin_comment}) {
    GCL_String comment("as given");
    (factory.*hook)(dir, comment);
    EXPECT_STREQ(comment.c_str(), "as given");
  }
  // Starts out failed, so that an observer resetting the status to ok would be noticed.
  GCL_Status failed;
  failed.set(kPlanned);
  const RPO_Vob vob;
  const unsigned dbid = 7;
  // A copy of all call counts, taken just before the five observers run. Comparing whole maps
  // catches a call to any simulated function, not just to the expected ones.
  const std::map<std::string, long> calls = sim_test::all_calls();
  const size_t rows = sim_test::printed().size();
  factory.parent_mkelem_observe(dir, failed, vob, dbid);
  factory.parent_checkout_observe(dir, failed, vob, dbid);
  factory.parent_checkin_observe(dir, failed, vob, dbid);
  factory.parent_mkelem_begin_observe(dir);
  factory.parent_mkelem_end_observe(dir, failed);
  EXPECT_EQ(sim_test::all_calls(), calls);
  EXPECT_EQ(sim_test::printed().size(), rows);
  EXPECT_EQ(failed.value(), kPlanned);
  EXPECT_EQ(dbid, 7u);
}

// What those answers make of a run: a parent not checked out is not
// checked out, a view-private parent is not made, and a parent the factory
// was let check out is left checked out.
TEST_F(ElementFactoryParentsTest, DefaultParentRequestsNeitherCheckOutNorMakeNorCheckIn) {
  // f lies directly in the root, which is an element but not checked out; vp exists only in the
  // view. The two runs therefore stop at different requests.
  write(at("f"), "data");
  write(at("vp/g"), "data");
  struct Case {
    const char* what;
    std::string element;
    int status;
    std::vector<int> rows;
  } cases[] = {
      {"the parent is not checked out", "f", RPO_E_FAILED, {R6, R4}},
      {"the parent is no element", "vp/g", RPO_E_NOT_FOUND, {RPO_ELFACTORY_MSG_PARENT_NOT_ELEMENT, R4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RPO_ElementFactory factory;
    const size_t from = sim_test::printed().size();
    Outcome run;
    create(factory, run, at(c.element));
    EXPECT_EQ(run.st.value(), c.status);
    EXPECT_EQ(rows_of(kTable, from), c.rows);
    // A refused run must leave the user's data under its own name, which also lets the last part
    // of the test use f again.
    EXPECT_EQ(velo_test::TempDir::read(at(c.element)), "data");
  }
  // These counts cover both refused runs and must be read before the next run, which does check
  // the root out.
  EXPECT_EQ(sim_test::calls("cmd_utl_checkout"), 0);
  EXPECT_EQ(sim_test::calls("vob_elem_create_cat_pname"), 0);
  // Let check the parent out, the factory still never checks it in.
  class MayCheckOut : public RPO_ElementFactory {
   public:
    // The only answer changed; the check-in request keeps its default no, which is what leaves the
    // parent checked out.
    bool parent_checkout_request(const GCL_Pathname&) const override { return true; }
    unsigned parent_checked_out() const { return m_checkout_parent_dbid; }
  } factory;
  Outcome run;
  create(factory, run, at("f"));
  ASSERT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
  // A nonzero id tells the caller which directory version is still checked out; the next check
  // looks that version up, so zero has to stop the test here.
  ASSERT_NE(factory.parent_checked_out(), 0u);
  EXPECT_TRUE(sim_test::version_facts(ids_.replica, factory.parent_checked_out()).checked_out);
  EXPECT_EQ(sim_test::calls("vob_utl_checkin"), 1);  // the element's first version only
  EXPECT_EQ(velo_test::TempDir::read(at("f")), "data");
}

// The hooks that the factory never calls: parent comments come from the
// checkout event, not from them.
TEST_F(ElementFactoryParentsTest, ParentCommentHooksAreNeverAsked) {
  // c is view-private and all three requests are granted, so the run makes, checks out and checks
  // in directories, giving the comment hooks every chance to be asked.
  write(at("c/f"), "data");
  RecordingFactory factory;
  factory.parent_mkelem = true;
  factory.parent_checkout = true;
  factory.parent_checkin = true;
  Outcome run;
  create(factory, run, at("c/f"), false, GCL_String("why"));
  ASSERT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
  // rfind with position 0 matches only at the start of the line, so 0 means the hook was logged.
  for (const std::string& line : factory.log) EXPECT_NE(line.rfind("parent_checkout_comment", 0), 0u) << line;
  for (const std::string& line : factory.log) EXPECT_NE(line.rfind("parent_checkin_comment", 0), 0u) << line;
}

}  // namespace
