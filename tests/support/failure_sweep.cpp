// The failure sweep's loop (failure_sweep.h).
#include "support/failure_sweep.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace velo_test {

void sweep_erased(const std::vector<ErasedRow>& rows, const std::vector<Countdown>& countdowns,
                  const std::function<long()>& live) {
  for (const ErasedRow& row : rows) {
    std::string after;
    {
      std::shared_ptr<void> object = row.make();
      row.op(object.get());
      after = row.state(object.get());
    }
    for (const Countdown& countdown : countdowns) {
      // Each round starts from a fresh object and lets the failure come one step later; the first
      // round in which the countdown does not fire ends the loop.
      for (int k = 0;; ++k) {
        SCOPED_TRACE(row.name + ", " + countdown.name + " " + std::to_string(k) + " failing");
        const long live_before = live ? live() : 0;
        bool fired;
        {
          std::shared_ptr<void> object = row.make();
          const std::string before = row.state(object.get());
          int& count = countdown.count();
          // Armed only after make and the first state, so that just the operation's own steps are
          // counted.
          count = k;
          bool threw = false;
          try {
            row.op(object.get());
          } catch (const std::bad_alloc&) {
            threw = true;
          } catch (const std::runtime_error&) {
            threw = true;
          }
          // Read before the countdown is switched off, which itself stores -1. Switching off must
          // come before state, whose own allocations could otherwise fail.
          fired = count == -1;
          count = -1;
          const std::string now = row.state(object.get());
          const bool begun_again = threw && row.may_complete && now == after;
          if (!begun_again) {
            EXPECT_EQ(now, threw ? before : after) << (threw ? "failed" : "done");
          }
          if (threw) {
            row.op(object.get());
            EXPECT_EQ(row.state(object.get()), after) << "tried again";
          }
        }
        if (live) {
          // Compared after the inner block has destroyed the object, so whatever still counts was
          // left behind by the try.
          EXPECT_EQ(live(), live_before) << "objects left alive";
        }
        if (!fired) break;
      }
    }
  }
}

}  // namespace velo_test
