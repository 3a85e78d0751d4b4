// A failure sweep: each operation of a table run once as it is, then again
// with each allocation (or each item copy: any countdown) failing in turn.
// A failed operation leaves its object's whole state as it was, one that
// went through gives the state the plain run gave, the object goes on
// working (the failed operation tried again gives that state too), and
// nothing made on the way outlives it. Only for the programs that link the
// failing allocator (alloc_fault.h).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/alloc_fault.h"

namespace velo_test {

// One operation: the object it starts from, made fresh for each try, and
// what it does to it.
template <class T>
struct FailureRow {
  std::string name;
  std::function<std::unique_ptr<T>()> make;
  std::function<void(T&)> op;
  // A failure may also leave the state the operation gives: a walk whose
  // source went back to its start is not half-made but begun again.
  bool may_complete = false;
};

// A countdown the sweep arms in turn: -1 when off, and left at -1 once it
// fired.
struct Countdown {
  std::string name;
  int& (*count)();
};

inline std::vector<Countdown> allocations() { return {{"allocation", allocation_countdown}}; }

// state gives the object's whole state as text; live, when given, a count
// of objects that each try must leave as it found it.
template <class T>
void sweep_failures(const std::vector<FailureRow<T>>& rows,
                    const std::function<std::string(const T&)>& state,
                    const std::vector<Countdown>& countdowns = allocations(),
                    const std::function<long()>& live = nullptr) {
  for (const FailureRow<T>& row : rows) {
    std::string after;
    {
      std::unique_ptr<T> object = row.make();
      row.op(*object);
      after = state(*object);
    }
    for (const Countdown& countdown : countdowns) {
      for (int k = 0;; ++k) {
        SCOPED_TRACE(row.name + ", " + countdown.name + " " + std::to_string(k) + " failing");
        const long live_before = live ? live() : 0;
        bool fired;
        {
          std::unique_ptr<T> object = row.make();
          const std::string before = state(*object);
          int& count = countdown.count();
          count = k;
          bool threw = false;
          try {
            row.op(*object);
          } catch (const std::bad_alloc&) {
            threw = true;
          } catch (const std::runtime_error&) {
            threw = true;
          }
          fired = count == -1;
          count = -1;
          const std::string now = state(*object);
          const bool begun_again = threw && row.may_complete && now == after;
          if (!begun_again) {
            EXPECT_EQ(now, threw ? before : after) << (threw ? "failed" : "done");
          }
          if (threw) {
            row.op(*object);
            EXPECT_EQ(state(*object), after) << "tried again";
          }
        }
        if (live) {
          EXPECT_EQ(live(), live_before) << "objects left alive";
        }
        if (!fired) break;
      }
    }
  }
}

// The same with the state a function of the object's type: an overloaded
// name picks its form by the type.
template <class T>
void sweep_failures(const std::vector<FailureRow<T>>& rows, std::string (*state)(const T&),
                    const std::vector<Countdown>& countdowns = allocations(),
                    const std::function<long()>& live = nullptr) {
  sweep_failures<T>(rows, std::function<std::string(const T&)>(state), countdowns, live);
}

}  // namespace velo_test
