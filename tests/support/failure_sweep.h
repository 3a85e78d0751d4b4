// A failure sweep: each operation of a table run once as it is, then again
// with each allocation (or each item copy: any countdown) failing in turn.
// A failed operation leaves its object's whole state as it was, one that
// went through gives the state the plain run gave, the object goes on
// working (the failed operation tried again gives that state too), and
// nothing made on the way outlives it. Only for the programs that link the
// failing allocator (alloc_fault.h).
#pragma once

#include <functional>
#include <memory>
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

// A row as the sweep runs it, whatever the object's type: the object
// goes behind a pointer to void.
struct ErasedRow {
  std::string name;
  std::function<std::shared_ptr<void>()> make;
  std::function<void(void*)> op;
  std::function<std::string(const void*)> state;
  bool may_complete;
};

// The sweep itself, out of line (support/failure_sweep.cpp): each table
// compiles only its rows.
void sweep_erased(const std::vector<ErasedRow>& rows, const std::vector<Countdown>& countdowns,
                  const std::function<long()>& live);

// state gives the object's whole state as text; live, when given, a count
// of objects that each try must leave as it found it.
template <class T>
void sweep_failures(const std::vector<FailureRow<T>>& rows,
                    const std::function<std::string(const T&)>& state,
                    const std::vector<Countdown>& countdowns = allocations(),
                    const std::function<long()>& live = nullptr) {
  std::vector<ErasedRow> erased;
  for (const FailureRow<T>& row : rows)
    erased.push_back({row.name, [make = row.make] { return std::shared_ptr<void>(make()); },
                      [op = row.op](void* object) { op(*static_cast<T*>(object)); },
                      [state](const void* object) { return state(*static_cast<const T*>(object)); },
                      row.may_complete});
  sweep_erased(erased, countdowns, live);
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
