// Tests of RPO_VobListing and RPO_VobListingOptions (rpo_vob_listing.h).
// Guards against a listing that leaves a VOB cursor open on some way out
// (the library's end, a failed call, an early return from the caller's
// loop, a raise unwinding through it), hands out a batch it should not, or
// gives its caller other codes than the listings set as their status.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gcl_imsg_redirect.h"
#include "libobj/rpo/rpo_test.h"
#include "pfm.h"
#include "rpo_msg_tables.h"
#include "rpo_status_codes.h"
#include "rpo_vob_listing.h"
#include "sim_test_registry.h"
#include "vob.h"
#include "vob_attr.h"

namespace {

// Objects of a kind the VOB holds no other of.
const vob_mtype_t kKind = VOB_MTYPE_DERIVED_OBJECT_GROUP;
const int kBatch = 16;
const int kObjects = 40;  // batches of 16, 16, 8, then the ending call

// How the caller's loop leaves the listing at one item, as the listings do.
enum class Exit {
  kReturn,  // returns, with code as its status when not 0
  kFail,    // closes, then sets code (an item's failure)
  kEnough,  // sets the close's code (the caller's limit)
  kRaise,   // pfm_raise(code)
};

struct Answer {
  int at;  // the item, from 0; -1: none
  Exit exit;
  int code;
};

const Answer kToTheEnd{-1, Exit::kReturn, 0};

// How a walk ended.
enum class End { kEnded, kFailed, kStopped };

class RpoVobListing : public RpoWorld<rpo_test::open_vob> {
 protected:
  void SetUp() override {
    RpoWorldTest::SetUp();
    for (int i = 0; i < kObjects; ++i) objects_.push_back(add_plain(kKind));
  }

  // A listing's loop over the objects of kKind, inside a redirect on st,
  // keeping the items handed in handed_: more() is asked before each call,
  // answer says where the loop leaves; a failed call's code becomes the
  // status, and the library's end sets it ok unless keep_status.
  End walk(GCL_Status& st, const Answer& answer, bool keep_status = false,
           RPO_VobListingOptions options = RPO_VobListingOptions(),
           const std::function<bool()>& more = [] { return true; }) {
    GCL_ImsgRedirect redirect(st);
    handed_.clear();
    uint32_t dbids[kBatch];
    vob_vob_h_t_struct* h = vob().handle();
    RPO_VobListing listing(
        vob(),
        [&](vob_cursor_h_t_struct** cursor, int& count) {
          return vob_ob_next_objs(h, kKind, cursor, kBatch, dbids, &count);
        },
        options);
    for (;;) {
      if (!more()) return End::kStopped;
      if (!listing.Next()) break;
      for (int i = 0; i < listing.Count(); ++i) {
        handed_.push_back(dbids[i]);
        if (int(handed_.size()) - 1 != answer.at) continue;
        switch (answer.exit) {
          case Exit::kReturn:
            if (answer.code) st.set(answer.code);
            return End::kStopped;
          case Exit::kFail:
            listing.Close();
            st.set(answer.code);
            return End::kStopped;
          case Exit::kEnough:
            st.set(listing.Close());
            return End::kStopped;
          case Exit::kRaise:
            pfm_raise(answer.code);
        }
      }
    }
    EXPECT_TRUE(listing.IsDone());
    EXPECT_EQ(listing.Count(), 0) << "nothing handed once done";
    if (listing.CursorStatus() != 0) {
      st.set(listing.CursorStatus());
      return End::kFailed;
    }
    if (!keep_status) st.set_ok();
    return End::kEnded;
  }
  static long closes() { return sim_test::calls("vob_ob_cursor_close"); }
  static long fetches() { return sim_test::calls("vob_ob_next_objs"); }
  static int close_failures_logged() {
    int n = 0;
    for (const sim_test::InternalError& e : sim_test::internal_errors())
      if (e.table == &_rpo_rpo_msg_table && e.position == RPO_MSG_VOB_CURSOR_CLOSE_FAILED) ++n;
    return n;
  }

  std::vector<uint32_t> objects_;
  std::vector<uint32_t> handed_;
};

struct Fault {
  const char* call;
  long nth;  // its failing call, from 1
  int code;
};

struct ListingCase {
  const char* name;
  std::vector<Fault> faults;
  bool keep_status;
  Answer answer;
  End end;
  int status;     // the walk starts with status 5
  size_t handed;  // items handed
  long fetches;   // listing calls
  long closes;    // close calls
};

const int kCloseFailure = 3999;
const Fault kFailedCall{"vob_ob_next_objs", 2, sim_test::kPlannedFailure};
const Fault kFailedClose{"vob_ob_cursor_close", 1, kCloseFailure};
const Answer kStopWith77{20, Exit::kReturn, 77};
const Answer kFailWith1072{3, Exit::kFail, RPO_E_WRONG_KIND};
const Answer kEnough{16, Exit::kEnough, 0};

const ListingCase kListingCases[] = {
    {"the library's end sets ok", {}, false, kToTheEnd, End::kEnded, 0, 40, 4, 0},
    {"the end keeps the status when told", {}, true, kToTheEnd, End::kEnded, 5, 40, 4, 0},
    {"a failed first call has nothing to close", {{"vob_ob_next_objs", 1, sim_test::kPlannedFailure}},
     false, kToTheEnd, End::kFailed, sim_test::kPlannedFailure, 0, 1, 0},
    {"a failed later call closes and gives its code", {kFailedCall}, false, kToTheEnd,
     End::kFailed, sim_test::kPlannedFailure, 16, 2, 1},
    {"a failed call's close is not looked at", {kFailedCall, kFailedClose}, false, kToTheEnd,
     End::kFailed, sim_test::kPlannedFailure, 16, 2, 1},
    {"stop keeps the status the handler left", {}, false, kStopWith77, End::kStopped, 77, 21, 2, 1},
    {"fail gives the item's code", {}, false, kFailWith1072, End::kStopped, RPO_E_WRONG_KIND, 4, 1,
     1},
    {"fail's close is not looked at", {kFailedClose}, false, kFailWith1072, End::kStopped,
     RPO_E_WRONG_KIND, 4, 1, 1},
    {"enough gives the close's code", {}, false, kEnough, End::kStopped, 0, 17, 2, 1},
    {"enough gives a failed close's code", {kFailedClose}, false, kEnough, End::kStopped,
     kCloseFailure, 17, 2, 1},
};

TEST_F(RpoVobListing, EveryWayOutClosesTheCursorAndSetsTheStatus) {
  for (const ListingCase& c : kListingCases) {
    SCOPED_TRACE(c.name);
    sim_test::clear_faults();
    for (const Fault& f : c.faults) sim_test::fail(f.call, f.nth, f.code);
    const long fetched = fetches(), closed = closes();
    GCL_Status st;
    st.set(5);
    EXPECT_EQ(walk(st, c.answer, c.keep_status), c.end);
    EXPECT_EQ(st.value(), c.status);
    ASSERT_EQ(handed_.size(), c.handed);
    EXPECT_EQ(handed_, std::vector<uint32_t>(objects_.begin(), objects_.begin() + long(c.handed)))
        << "in the library's order";
    EXPECT_EQ(fetches() - fetched, c.fetches);
    EXPECT_EQ(sim_test::last_args("vob_ob_next_objs").at(2), std::to_string(kBatch));
    EXPECT_EQ(closes() - closed, c.closes);
    EXPECT_EQ(sim_test::live("vob.cursors"), 0);
  }
  EXPECT_EQ(close_failures_logged(), 0) << "a listing's own close logs nothing";
}

// Once done, whichever way, a listing makes no call: a cursor word at 0
// would start the listing over.
TEST_F(RpoVobListing, ADoneListingMakesNoMoreCalls) {
  const std::vector<Fault> no_fault, failed_first{{"vob_ob_next_objs", 1, sim_test::kPlannedFailure}};
  struct Row {
    const char* name;
    const std::vector<Fault>& faults;
    bool close_first;
    int status;
  };
  for (const Row& r : {Row{"ended", no_fault, false, 0}, Row{"failed", failed_first, false,
                                                               sim_test::kPlannedFailure},
                       Row{"closed", no_fault, true, 0}}) {
    SCOPED_TRACE(r.name);
    sim_test::clear_faults();
    for (const Fault& f : r.faults) sim_test::fail(f.call, f.nth, f.code);
    uint32_t dbids[kBatch];
    RPO_VobListing listing(vob(), [&](vob_cursor_h_t_struct** cursor, int& count) {
      return vob_ob_next_objs(vob().handle(), kKind, cursor, kBatch, dbids, &count);
    });
    EXPECT_FALSE(listing.IsDone()) << "not before the first call";
    if (r.close_first) {
      ASSERT_TRUE(listing.Next());
      EXPECT_EQ(listing.Close(), 0);
    } else {
      while (listing.Next()) {
      }
    }
    const long fetched = fetches();
    EXPECT_FALSE(listing.Next());
    EXPECT_FALSE(listing.Next());
    EXPECT_EQ(fetches(), fetched);
    EXPECT_TRUE(listing.IsDone());
    EXPECT_EQ(listing.Count(), 0);
    EXPECT_EQ(listing.CursorStatus(), r.status);
    EXPECT_EQ(listing.Close(), 0) << "nothing left to close";
    EXPECT_EQ(sim_test::live("vob.cursors"), 0);
  }
}

TEST_F(RpoVobListing, ARaiseInTheHandlerClosesTheCursorAndPassesOn) {
  GCL_Status st;
  int raised = 0;
  try {
    walk(st, Answer{20, Exit::kRaise, 4242});
  } catch (const pfm_unwind& e) {
    raised = e.status;
  }
  EXPECT_EQ(raised, 4242) << "the same code goes on";
  EXPECT_EQ(handed_.size(), 21u);
  EXPECT_EQ(closes(), 1);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
  EXPECT_TRUE(st.is_ok()) << "the status is left to whoever catches";

  // A close that fails while unwinding does not stop the raise, logged or
  // not.
  sim_test::fail("vob_ob_cursor_close");
  EXPECT_THROW(walk(st, Answer{0, Exit::kRaise, 4242}), pfm_unwind);
  EXPECT_EQ(closes(), 2);
  sim_test::fail("vob_ob_cursor_close");
  EXPECT_THROW(walk(st, Answer{0, Exit::kRaise, 4242}, false,
                    RPO_VobListingOptions().log_failed_close()),
               pfm_unwind);
  EXPECT_EQ(closes(), 3);
  EXPECT_EQ(close_failures_logged(), 1);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

TEST_F(RpoVobListing, ARaiseInTheListingCallClosesTheCursor) {
  sim_test::raise_in("vob_ob_next_objs", 2, 4242);
  GCL_Status st;
  EXPECT_THROW(walk(st, kToTheEnd), pfm_unwind);
  EXPECT_EQ(handed_.size(), 16u);
  EXPECT_EQ(closes(), 1);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

// The caller's test between batches (an event listing's limit) stops
// before a call, with whole batches handed and the status left.
TEST_F(RpoVobListing, MoreIsAskedBeforeEachCall) {
  GCL_Status st;
  st.set(5);
  EXPECT_EQ(walk(st, kToTheEnd, false, RPO_VobListingOptions(),
                 [&] { return handed_.size() < 20; }),
            End::kStopped);
  EXPECT_EQ(handed_.size(), 32u) << "whole batches";
  EXPECT_EQ(fetches(), 2);
  EXPECT_EQ(closes(), 1);
  EXPECT_EQ(st.value(), 5);

  EXPECT_EQ(walk(st, kToTheEnd, false, RPO_VobListingOptions(), [] { return false; }),
            End::kStopped);
  EXPECT_EQ(fetches(), 2) << "none more";
  EXPECT_EQ(closes(), 1);
}

// A listing made to log a failed close closes as RPO_VobCursor does: its
// failure logged, nothing of it in the caller's status; the others log
// nothing.
TEST_F(RpoVobListing, AVobCursorClosesWhenTheWalkReturns) {
  const RPO_VobListingOptions logged = RPO_VobListingOptions().log_failed_close();
  const Answer first_only{0, Exit::kReturn, 0};
  const std::string astray = "cursor gone astray";
  GCL_Status st;
  EXPECT_EQ(walk(st, first_only, false, logged), End::kStopped);
  EXPECT_EQ(closes(), 1);
  EXPECT_EQ(close_failures_logged(), 0);

  sim_test::fail("vob_ob_cursor_close", 1, sim_test::kPlannedFailure, astray);
  EXPECT_EQ(walk(st, first_only, false, logged), End::kStopped);
  EXPECT_EQ(closes(), 2);
  ASSERT_EQ(close_failures_logged(), 1);
  EXPECT_NE(sim_test::internal_errors().back().text.find(astray), std::string::npos);
  EXPECT_TRUE(st.is_ok()) << "nothing of the close reaches the listing";
  EXPECT_EQ(std::string(st.error_message().c_str()).find(astray), std::string::npos);

  sim_test::fail("vob_ob_next_objs", 2);
  sim_test::fail("vob_ob_cursor_close");
  EXPECT_EQ(walk(st, kToTheEnd, false, logged), End::kFailed);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(closes(), 3);
  EXPECT_EQ(close_failures_logged(), 2) << "the close after a failed call too";
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);

  // A listing's own close is the caller's: in its status, not logged.
  st.set_ok();
  sim_test::fail("vob_ob_cursor_close", 1, sim_test::kPlannedFailure, astray);
  EXPECT_EQ(walk(st, first_only), End::kStopped);
  EXPECT_EQ(closes(), 4);
  EXPECT_EQ(close_failures_logged(), 2);
  EXPECT_NE(std::string(st.error_message().c_str()).find(astray), std::string::npos);
}

// The call that ends a listing may bring the last items: read only when
// the listing says so.
TEST_F(RpoVobListing, TheEndingCallsItemsAreReadWhenAsked) {
  for (int i = 0; i < 33; ++i) {
    tbs_uuid_s view{};
    tbs_uuid_gen(&view);
    sim_test::add_vob_view(replica(), view);
  }
  struct Row {
    bool ends_with_last;
    bool read_last;
    size_t handed;
  };
  for (const Row& r : {Row{false, false, 33}, Row{false, true, 33}, Row{true, false, 32},
                       Row{true, true, 33}}) {
    SCOPED_TRACE(testing::Message() << r.ends_with_last << " " << r.read_last);
    sim_test::set_cursor_ends_with_last(r.ends_with_last);
    RPO_VobListingOptions options;
    if (r.read_last) options.read_last();
    vob_view_id_t ids[32];
    RPO_VobListing listing(
        vob(),
        [&](vob_cursor_h_t_struct** cursor, int& count) {
          return vob_ob_next_views(vob().handle(), cursor, 32, ids, &count);
        },
        options);
    size_t handed = 0;
    while (listing.Next()) handed += size_t(listing.Count());
    EXPECT_EQ(handed, r.handed);
    EXPECT_TRUE(listing.IsDone());
    EXPECT_EQ(listing.CursorStatus(), 0);
  }
  EXPECT_EQ(closes(), 0) << "the library ended every one";
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

}  // namespace
