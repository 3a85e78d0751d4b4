// Tests of RPO_Checkout and RPO_CheckoutInfo.
// Checkouts: the checkout record, the not-checked-out state, reserving,
// cancelling and checking in, end to end in a view whose root is a
// temporary directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "fs_object_test_support.h"
#include "rpo_branch.h"
#include "rpo_checkout.h"
#include "rpo_element.h"
#include "rpo_event.h"
#include "rpo_status_codes.h"
#include "rpo_version.h"
#include "rpo_vob_pathname.h"

namespace {

using namespace fs_test;

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Filling the record with 'x' leaves the text fields without a NUL, so a read that relied on one
// would run past the field. The lengths 256 and 1040 are then the full field sizes.
TEST(CheckoutInfo, FieldsAreReadWithinTheirBounds) {
  vob_ckout_info_s record;
  std::memset(&record, 'x', sizeof record);
  record.reserved = 1;
  record.branch_dbid = 1234;
  RPO_CheckoutInfo info(record);
  EXPECT_TRUE(info.reserved());
  EXPECT_EQ(info.branch_dbid(), 1234u);
  EXPECT_EQ(info.view_hostname().length(), 256u) << "no NUL: the field's end";
  EXPECT_EQ(info.view_host_pname().length(), 1040u);
  // info() gives access to the record itself, so the text can be changed in place. The copy is
  // taken between the two writes and must keep "host", which proves it holds its own record.
  std::strcpy(info.info().view_hostname, "host");
  RPO_CheckoutInfo copy(info);
  std::strcpy(info.info().view_hostname, "other");
  EXPECT_STREQ(copy.view_hostname().c_str(), "host");
  RPO_CheckoutInfo zero;
  EXPECT_FALSE(zero.reserved());
  EXPECT_TRUE(zero.view_uuid().is_null());
  zero = copy;
  EXPECT_EQ(zero.branch_dbid(), 1234u);
}

// Runs the checkout tests in a fresh world where the view selects version 2 of f.c until a test
// checks it out.
class Checkout : public RpoWorld<fs_test::element_world> {
 protected:
  // The version the view has checked out of /vobs/a/f.c, bound through its
  // path in the view.
  RPO_Version checked_out(bool reserved = true) {
    GCL_Status st;
    RPO_Version latest(st, selector(in_view("/vobs/a/f.c")), false);
    // The third argument asks for an unreserved checkout, so the wish is negated.
    latest.checkout(st, S("work"), !reserved, false);
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    // The path is resolved again because it now selects the checked-out version instead of the
    // latest one on the branch.
    RPO_Version out(st, selector(in_view("/vobs/a/f.c")), false);
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    return out;
  }
};

TEST_F(Checkout, TheDefaultCheckoutAnswers1002AndCallsNothing) {
  RPO_Checkout none;
  GCL_Status st;
  EXPECT_TRUE(none.is_null());
  EXPECT_FALSE(none.is_reserved(st));
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  // Cleared so that the next RPO_E_NOT_FOUND must come from info() and cannot be left over from
  // is_reserved().
  st.set_ok();
  EXPECT_FALSE(none.info(st).reserved());
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  // A real version is bound first so that the null check means something: with no checkout,
  // version() clears its output, whereas the navigation calls of RPO_Branch leave theirs on
  // failure.
  RPO_Version version(st, vob_, this->version(1));
  none.version(st, version);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_TRUE(version.is_null());
  RPO_Event event;
  none.event(st, event);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  st.set_ok();
  none.set_reserved(st, true, S("c"));
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  st.set_ok();
  none.uncheckout(st, false);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  st.set_ok();
  none.checkin(st, S("c"), false, false);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  for (const char* call : {"vob_utl_uncheckout", "vob_utl_checkin", "view_inval_obj",
                           "vob_branch_reserve", "vob_branch_unreserve", "vob_ver_get_ckout_info"})
    EXPECT_EQ(sim_test::calls(call), 0) << call;

  // A null version is not an error: the status is ok and the checkout null. A bound version that
  // is not checked out also gives a null checkout, but with a failure.
  RPO_Checkout from_null(st, RPO_Version());
  EXPECT_TRUE(st.is_ok());
  EXPECT_TRUE(from_null.is_null());
  RPO_Checkout not_out(st, RPO_Version(st, vob_, this->version(1)));
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND) << "the library's code";
  EXPECT_TRUE(not_out.is_null());
}

TEST_F(Checkout, EndToEndCheckoutAndCheckin) {
  std::string path = in_view("/vobs/a/f.c");
  EXPECT_FALSE(exists(path));
  RPO_Version mine = checked_out();
  EXPECT_TRUE(exists(path)) << "the copy is on disk";
  GCL_Status st;
  RPO_Element element(st, vob_, element_);
  RPO_Version selected;
  RPO_Version::version_in_view(st, element, view_tag(), selected, false);
  EXPECT_EQ(selected.dbid(), mine.dbid());
  EXPECT_EQ(selected.body()->comment_event_type(), VOB_EVKIND_CHECKOUT);
  EXPECT_TRUE(mine.is_checkedout(st));

  RPO_Checkout checkout(st, mine);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_FALSE(checkout.is_null());
  EXPECT_TRUE(checkout.is_reserved(st));
  EXPECT_EQ(checkout.info(st).branch_dbid(), main_);
  EXPECT_STREQ(checkout.info(st).view_hostname().c_str(), "host");
  RPO_Event event;
  checkout.event(st, event);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();

  // A refused check-in leaves the checkout as it was.
  sim_test::fail("vob_utl_checkin", 1, 3352);
  checkout.checkin(st, S("not yet"), false, false);
  EXPECT_EQ(st.value(), 3352);
  EXPECT_FALSE(checkout.is_null());
  EXPECT_TRUE(mine.is_checkedout(st));

  // The two flags differ so that a swap would show. The same checkout can be tried again because
  // the refusal left it bound.
  checkout.checkin(st, S("done"), false, true);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  auto args = sim_test::last_args("vob_utl_checkin");
  EXPECT_EQ(args.at(1), path) << "the element's path";
  EXPECT_EQ(args.at(8), "1");
  EXPECT_EQ(args.at(10), "1") << "the second flag";
  EXPECT_EQ(args.at(12), "0") << "the first flag";
  EXPECT_TRUE(checkout.is_null());
  RPO_Version after;
  checkout.version(st, after);
  EXPECT_TRUE(after.is_null());
  checkout.checkin(st, S("twice"), false, false);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_EQ(sim_test::calls("view_inval_obj"), 0) << "a check-in invalidates nothing";

  RPO_Branch branch(st, vob_, main_);
  RPO_Version latest, pred;
  // The check-in keeps the dbid and gives the version the next number: 0 to 2 existed, so it
  // becomes /main/3 with version 2 as predecessor.
  branch.latest_version(st, latest);
  EXPECT_EQ(latest.dbid(), mine.dbid()) << "same dbid, next number";
  GCL_String id;
  latest.id_string(st, id);
  EXPECT_STREQ(id.c_str(), "/main/3");
  latest.predecessor(st, pred);
  EXPECT_EQ(pred.dbid(), version(2));
}

// set_reserved compares the wish with the record it holds and calls the VOB library only when they
// differ. After a call, refused or not, it fetches the record again, while copies made earlier
// keep what they had.
TEST_F(Checkout, ReservingSendsOnlyAChange) {
  RPO_Version mine = checked_out(true);
  GCL_Status st;
  RPO_Checkout checkout(st, mine);
  RPO_Checkout copy(checkout);
  EXPECT_TRUE(copy == checkout);
  checkout.set_reserved(st, true, S("same"));
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::calls("vob_branch_reserve"), 0);
  checkout.set_reserved(st, false, S("let go"));
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::calls("vob_branch_unreserve"), 1);
  EXPECT_FALSE(checkout.is_reserved(st)) << "refetched";
  EXPECT_TRUE(copy.is_reserved(st)) << "the copy keeps its own record";

  sim_test::fail("vob_branch_reserve");
  checkout.set_reserved(st, true, S("refused"));
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_FALSE(checkout.is_null()) << "refetched all the same";
  EXPECT_FALSE(checkout.is_reserved(st));
}

// uncheckout works in a fixed order: find the view tag, cancel in the VOB, invalidate the element
// in the view. A failed tag lookup ends it before the other two; a failed cancel still
// invalidates, and its status is kept. The object becomes null only on success, so the same one
// can be tried again.
TEST_F(Checkout, UncheckoutInvalidatesEvenAfterAFailure) {
  RPO_Version mine = checked_out();
  GCL_Status st;
  RPO_Checkout checkout(st, mine);
  sim_test::fail("vob_utl_uncheckout");
  checkout.uncheckout(st, true);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(sim_test::calls("view_inval_obj"), 1);
  EXPECT_EQ(sim_test::last_args("view_inval_obj").at(3), std::to_string(VIEW_INVAL_ELEMENT));
  EXPECT_FALSE(checkout.is_null()) << "left as it was";

  // The pattern covers the rgy_ calls and holds until clear_faults; the third try needs the
  // registry back.
  sim_test::fail("rgy_*", 1, sim_test::kPlannedFailure, std::string(), sim_test::kForever);
  checkout.uncheckout(st, true);
  sim_test::clear_faults();
  EXPECT_FALSE(st.is_ok());
  EXPECT_EQ(sim_test::calls("vob_utl_uncheckout"), 1) << "a failed view-tag lookup stops";
  EXPECT_EQ(sim_test::calls("view_inval_obj"), 1);

  checkout.uncheckout(st, true);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::last_args("vob_utl_uncheckout").at(7), "1");
  // One invalidation came from the refused cancel and one from this success; the try without a
  // view tag added none.
  EXPECT_EQ(sim_test::calls("view_inval_obj"), 2);
  EXPECT_TRUE(checkout.is_null());
  checkout.uncheckout(st, true);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);

  RPO_Element element(st, vob_, element_);
  RPO_Version selected;
  RPO_Version::version_in_view(st, element, view_tag(), selected, false);
  EXPECT_EQ(selected.dbid(), version(2)) << "the view selects the base again";
}

// A path below /vobs/a whose form in the view is `length` characters long.
std::string path_of_length(const std::string& view_prefix, size_t length) {
  // length must be at least the prefix plus the 7 characters of /vobs/a, since room is unsigned.
  // Each pass adds a slash and up to 200 letters. With 403 characters of room, two passes take 201
  // each and leave 1, too little for a slash and a name, so an "e" lengthens the last component.
  std::string path = "/vobs/a";
  size_t room = length - view_prefix.size() - path.size();
  while (room > 1) {
    size_t n = std::min<size_t>(room - 1, 200);  // one component, its '/' included
    path += "/" + std::string(n, 'd');
    room -= n + 1;
  }
  if (room == 1) path += "e";
  return path;
}

// The element's pathname travels in a 1024-byte buffer: an element named by
// a path of 1023 characters checks out, and its checkout checks in; one of
// 1024 is refused with 1001 before any outside call, never cut to name
// another element, and its checkout cannot be cancelled or checked in.
TEST_F(Checkout, SelectorsBeyondThePathBufferAreRefusedNotCut) {
  // With its closing NUL, a path of 1023 characters fills the 1024-byte buffer exactly, and one of
  // 1024 would need one byte more.
  for (size_t length : {size_t(1023), size_t(1024)}) {
    SCOPED_TRACE(length);
    const std::string path = path_of_length(in_view(""), length);
    const std::string full = in_view(path);
    ASSERT_EQ(full.size(), length);
    uint32_t elem = sim_test::add_element(ids_.replica, path, false, 1);
    GCL_Status st;
    const RPO_ObjSelector named(st, RPO_VobPathname(S(full)));
    ASSERT_EQ(named.string().length(), length);
    const int want = length < 1024 ? 0 : RPO_E_FAILED;

    RPO_Element element(st, named);
    ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
    ASSERT_EQ(element.dbid(), elem);
    long calls = sim_test::calls("cmd_utl_checkout");
    element.checkout(st, S("long"), false, false);
    EXPECT_EQ(st.value(), want) << st.error_message().c_str();
    EXPECT_EQ(sim_test::calls("cmd_utl_checkout"), calls + (want ? 0 : 1));
    if (want == 0) {
      EXPECT_EQ(sim_test::last_args("cmd_utl_checkout").at(1), full);
    } else {
      // Checked out by other means: the path does not fit the view either.
      sim_test::check_out(ids_.replica, sim_test::main_branch(ids_.replica, elem), "v1", true);
    }

    // Both rounds have a checked-out version by now, which the selector finds, so the refusals
    // below are due to the path's length and not to a missing checkout.
    RPO_Version version(st, named, false);
    ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
    RPO_Checkout checkout(st, version);
    ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
    const long uncheckouts = sim_test::calls("vob_utl_uncheckout");
    const long invalidations = sim_test::calls("view_inval_obj");
    const long checkins = sim_test::calls("vob_utl_checkin");
    if (want == 0) {
      checkout.checkin(st, S("done"), false, false);
      EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
      EXPECT_EQ(sim_test::last_args("vob_utl_checkin").at(1), full);
      continue;
    }
    // Unlike a cancel refused by the VOB library, a path that is too long also skips the
    // invalidation, so all three counts must stay.
    checkout.uncheckout(st, true);
    EXPECT_EQ(st.value(), RPO_E_FAILED);
    checkout.checkin(st, S("done"), false, false);
    EXPECT_EQ(st.value(), RPO_E_FAILED);
    EXPECT_EQ(sim_test::calls("vob_utl_uncheckout"), uncheckouts);
    EXPECT_EQ(sim_test::calls("view_inval_obj"), invalidations);
    EXPECT_EQ(sim_test::calls("vob_utl_checkin"), checkins);
    EXPECT_FALSE(checkout.is_null()) << "still checked out";
  }
}

}  // namespace
