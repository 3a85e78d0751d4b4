// Tests of rpo_walk_cursor, RPO_ListingCursor and RPO_WalkStep (rpo_cursor_walk.h).
// Guards against a listing that leaves a VOB cursor open on some way out
// (the library's end, a failed call, a stop asked by the item handler, a
// raise unwinding through the handler) or sets another status than the
// listings do.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "libobj/rpo/rpo_test.h"
#include "pfm.h"
#include "rpo_cursor_walk.h"
#include "rpo_msg_tables.h"
#include "rpo_status_codes.h"
#include "rpo_vob_cursor.h"
#include "sim_test_registry.h"
#include "vob.h"
#include "vob_attr.h"

namespace {

// Objects of a kind the VOB holds no other of.
const vob_mtype_t kKind = VOB_MTYPE_DERIVED_OBJECT_GROUP;
// Also the size of the dbids buffer, so the listing call must not be told a larger number.
const int kBatch = 16;
const int kObjects = 40;  // batches of 16, 16, 8, then the ending call

// What the handler of item i answers; next() for every other item.
struct Answer {
  int at;  // -1: never
  // Gets the same status object the walk was given, so what it sets there can be the walk's
  // result.
  std::function<RPO_WalkStep(GCL_Status&)> step;
};

// Fixture that runs rpo_walk_cursor over 40 objects of one kind in a simulated VOB. Its walk
// helper records the items handed out and plays one scripted answer; the call counters, the live
// cursor count and the error log then show how the cursor was ended.
class RpoCursorWalk : public RpoWorld<rpo_test::open_vob> {
 protected:
  void SetUp() override {
    RpoWorldTest::SetUp();
    // Kept in creation order, which is the order the listing is expected to return.
    for (int i = 0; i < kObjects; ++i) objects_.push_back(add_plain(kKind));
  }

  // Walks the objects of kKind on a cursor of class Cursor, keeping what
  // this walk handed in handed_.
  template <class Cursor = RPO_ListingCursor, class Source>
  RPO_WalkEnd walk(GCL_Status& st, const Source& source, const Answer& answer,
                   unsigned rules = 0, std::function<bool()> more = [] { return true; }) {
    // Cleared before the walk starts, so a more callback that reads handed_ sees 0 on its first
    // call.
    handed_.clear();
    uint32_t dbids[kBatch];
    vob_vob_h_t_struct* h = vob().handle();
    return rpo_walk_cursor<Cursor>(
        st, source,
        [&](vob_cursor_h_t_struct** cursor, int& count) {
          return vob_ob_next_objs(h, kKind, cursor, kBatch, dbids, &count);
        },
        [&](int i) {
          // Recorded before the answer is looked up, so the item that stops the walk counts: a
          // stop at item 20 leaves 21 handed.
          handed_.push_back(dbids[i]);
          // Compares the running index over the whole walk, not i, which restarts with each batch:
          // item 20 is i = 4 of the second batch.
          if (int(handed_.size()) - 1 == answer.at) return answer.step(st);
          return RPO_WalkStep::next();
        },
        rules, more);
  }
  RPO_WalkEnd walk(GCL_Status& st, const Answer& answer, unsigned rules = 0) {
    return walk(st, vob().handle(), answer, rules);
  }
  // Counts run over the whole test, so a test with several walks compares differences or running
  // totals.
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

RPO_WalkStep next(GCL_Status&) { return RPO_WalkStep::next(); }

struct Fault {
  const char* call;
  // Counted from when the fault is planted, not from the start of the test.
  long nth;  // its failing call, from 1
  int code;
};

struct Case {
  const char* name;
  std::vector<Fault> faults;
  unsigned rules;
  Answer answer;
  RPO_WalkEnd end;
  // Starting at 5, a status set to ok (0) can be told from one left untouched (5).
  int status;     // the walk starts with status 5
  size_t handed;  // items handed
  long fetches;   // listing calls
  // 0 when the library ended the listing itself or no cursor was ever opened.
  long closes;    // close calls
};

// Must differ from kPlannedFailure, or the row where both calls fail could not show which code
// won.
const int kCloseFailure = 3999;
const Fault kFailedCall{"vob_ob_next_objs", 2, sim_test::kPlannedFailure};
const Fault kFailedClose{"vob_ob_cursor_close", 1, kCloseFailure};

RPO_WalkStep stop_with_77(GCL_Status& st) {
  st.set(77);
  return RPO_WalkStep::stop();
}
// The code travels in the step; the handler leaves the status alone.
RPO_WalkStep fail_with_1072(GCL_Status&) { return RPO_WalkStep::fail(RPO_E_WRONG_KIND); }
// Ends the walk as a success so far, so the result of closing the cursor becomes the status.
RPO_WalkStep enough(GCL_Status&) { return RPO_WalkStep::enough(); }

// Items 0 to 15 come with the first call and 16 to 31 with the second. Stopping at item 3
// therefore hands 4 items in 1 fetch, at item 16 it hands 17 in 2, and at item 20 it hands 21 in
// 2.
const Case kCases[] = {
    {"the library's end sets ok", {}, 0, {-1, next}, RPO_WalkEnd::kEnded, 0, 40, 4, 0},
    {"the end keeps the status when told", {}, RPO_WALK_KEEP_STATUS, {-1, next},
     RPO_WalkEnd::kEnded, 5, 40, 4, 0},
    {"a failed first call has nothing to close", {{"vob_ob_next_objs", 1, sim_test::kPlannedFailure}}, 0, {-1, next},
     RPO_WalkEnd::kFailed, sim_test::kPlannedFailure, 0, 1, 0},
    {"a failed later call closes and gives its code", {kFailedCall}, 0, {-1, next},
     RPO_WalkEnd::kFailed, sim_test::kPlannedFailure, 16, 2, 1},
    {"a failed call's close is not looked at", {kFailedCall, kFailedClose}, 0, {-1, next},
     RPO_WalkEnd::kFailed, sim_test::kPlannedFailure, 16, 2, 1},
    {"stop keeps the status the handler left", {}, 0, {20, stop_with_77}, RPO_WalkEnd::kStopped,
     77, 21, 2, 1},
    {"fail gives the item's code", {}, 0, {3, fail_with_1072}, RPO_WalkEnd::kStopped,
     RPO_E_WRONG_KIND, 4, 1, 1},
    {"fail's close is not looked at", {kFailedClose}, 0, {3, fail_with_1072},
     RPO_WalkEnd::kStopped, RPO_E_WRONG_KIND, 4, 1, 1},
    {"enough gives the close's code", {}, 0, {16, enough}, RPO_WalkEnd::kStopped, 0, 17, 2, 1},
    {"enough gives a failed close's code", {kFailedClose}, 0, {16, enough},
     RPO_WalkEnd::kStopped, kCloseFailure, 17, 2, 1},
};

TEST_F(RpoCursorWalk, EveryWayOutClosesTheCursorAndSetsTheStatus) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fault that an earlier row planted must not fire in this one.
    sim_test::clear_faults();
    for (const Fault& f : c.faults) sim_test::fail(f.call, f.nth, f.code);
    const long fetched = fetches(), closed = closes();
    GCL_Status st;
    st.set(5);
    EXPECT_EQ(walk(st, c.answer, c.rules), c.end);
    EXPECT_EQ(st.value(), c.status);
    ASSERT_EQ(handed_.size(), c.handed);
    EXPECT_EQ(handed_, std::vector<uint32_t>(objects_.begin(), objects_.begin() + long(c.handed)))
        << "in the library's order";
    EXPECT_EQ(fetches() - fetched, c.fetches);
    EXPECT_EQ(sim_test::last_args("vob_ob_next_objs").at(2), std::to_string(kBatch));
    EXPECT_EQ(closes() - closed, c.closes);
    // Holds for the rows with a failing close too: the simulated library drops the cursor even
    // then.
    EXPECT_EQ(sim_test::live("vob.cursors"), 0);
  }
  EXPECT_EQ(close_failures_logged(), 0) << "a listing's own close logs nothing";
}

TEST_F(RpoCursorWalk, ARaiseInTheHandlerClosesTheCursorAndPassesOn) {
  GCL_Status st;
  int raised = 0;
  try {
    // The return type is spelled out because the body only raises; deduced as void, the lambda
    // would not fit Answer::step.
    walk(st, Answer{20, [](GCL_Status&) -> RPO_WalkStep { pfm_raise(4242); }});
  } catch (const pfm_unwind& e) {
    raised = e.status;
  }
  EXPECT_EQ(raised, 4242) << "the same code goes on";
  EXPECT_EQ(handed_.size(), 21u);
  EXPECT_EQ(closes(), 1);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
  EXPECT_TRUE(st.is_ok()) << "the status is left to whoever catches";

  // A close that fails while unwinding does not stop the raise.
  sim_test::fail("vob_ob_cursor_close");
  // Raises at the first item, with the cursor open and its close set to fail; the unwind must
  // still reach the caller.
  EXPECT_THROW(walk(st, Answer{0, [](GCL_Status&) -> RPO_WalkStep { pfm_raise(4242); }}),
               pfm_unwind);
  EXPECT_EQ(closes(), 2);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

TEST_F(RpoCursorWalk, ARaiseInTheListingCallClosesTheCursor) {
  // The first call has opened the cursor and brought 16 items, so the raise in the second leaves a
  // cursor to close.
  sim_test::raise_in("vob_ob_next_objs", 2, 4242);
  GCL_Status st;
  EXPECT_THROW(walk(st, Answer{-1, next}), pfm_unwind);
  EXPECT_EQ(handed_.size(), 16u);
  EXPECT_EQ(closes(), 1);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

TEST_F(RpoCursorWalk, MoreIsAskedBeforeEachCall) {
  GCL_Status st;
  st.set(5);
  // Asked at 0, 16 and 32 items: the first two allow a call, the third stops the walk, so 32 are
  // handed, not 20.
  EXPECT_EQ(walk(st, vob().handle(), Answer{-1, next}, 0, [&] { return handed_.size() < 20; }),
            RPO_WalkEnd::kStopped);
  EXPECT_EQ(handed_.size(), 32u) << "whole batches";
  EXPECT_EQ(fetches(), 2);
  EXPECT_EQ(closes(), 1);
  EXPECT_EQ(st.value(), 5);

  // Refused before the first call, so no cursor exists and the close count stays at 1.
  EXPECT_EQ(walk(st, vob().handle(), Answer{-1, next}, 0, [] { return false; }),
            RPO_WalkEnd::kStopped);
  EXPECT_EQ(fetches(), 2) << "none more";
  EXPECT_EQ(closes(), 1);
}

// A cursor that closes itself as it goes (RPO_VobCursor) is closed when the
// walk returns, and a failed close is logged there; the listing's own
// cursor logs nothing.
TEST_F(RpoCursorWalk, AVobCursorClosesWhenTheWalkReturns) {
  const Answer first_only{0, [](GCL_Status&) { return RPO_WalkStep::stop(); }};
  GCL_Status st;
  // This cursor class is built from the VOB object, not from the raw handle the other walks pass.
  EXPECT_EQ(walk<RPO_VobCursor>(st, vob(), first_only), RPO_WalkEnd::kStopped);
  EXPECT_EQ(closes(), 1);
  EXPECT_EQ(close_failures_logged(), 0);

  sim_test::fail("vob_ob_cursor_close");
  EXPECT_EQ(walk<RPO_VobCursor>(st, vob(), first_only), RPO_WalkEnd::kStopped);
  EXPECT_EQ(closes(), 2);
  EXPECT_EQ(close_failures_logged(), 1);
  EXPECT_TRUE(st.is_ok()) << "nothing of the close reaches the listing";

  // The first batch is read and the second call fails, so this walk adds one close to the two
  // before.
  sim_test::fail("vob_ob_next_objs", 2);
  EXPECT_EQ(walk<RPO_VobCursor>(st, vob(), Answer{-1, next}), RPO_WalkEnd::kFailed);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(closes(), 3);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

// The call that ends a listing may bring the last items: read only when
// the listing says so.
TEST_F(RpoCursorWalk, TheEndingCallsItemsAreReadWhenAsked) {
  // One more than the 32 a call can bring, so the last view comes alone in the second call.
  for (int i = 0; i < 33; ++i) {
    tbs_uuid_s view{};
    tbs_uuid_gen(&view);
    sim_test::add_vob_view(replica(), view);
  }
  struct Row {
    bool ends_with_last;
    unsigned rules;
    size_t handed;
  };
  // With the switch off, calls bring 32, 1 and then an empty end, so the rule changes nothing.
  // With it on, the second call brings the last view and ends the listing at once: 32 are handed
  // without RPO_WALK_READ_LAST, 33 with it.
  for (const Row& r : {Row{false, 0, 33}, Row{false, RPO_WALK_READ_LAST, 33},
                       Row{true, 0, 32}, Row{true, RPO_WALK_READ_LAST, 33}}) {
    SCOPED_TRACE(testing::Message() << r.ends_with_last << " " << r.rules);
    sim_test::set_cursor_ends_with_last(r.ends_with_last);
    vob_view_id_t ids[32];
    size_t handed = 0;
    GCL_Status st;
    EXPECT_EQ(rpo_walk_cursor(
                  st, vob().handle(),
                  [&](vob_cursor_h_t_struct** cursor, int& count) {
                    return vob_ob_next_views(vob().handle(), cursor, 32, ids, &count);
                  },
                  [&](int) {
                    ++handed;
                    return RPO_WalkStep::next();
                  },
                  r.rules),
              RPO_WalkEnd::kEnded);
    EXPECT_EQ(handed, r.handed);
    EXPECT_TRUE(st.is_ok());
  }
  EXPECT_EQ(closes(), 0) << "the library ended every one";
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

}  // namespace
