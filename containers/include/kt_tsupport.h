// Support shared by the container templates: precondition records, the
// checked-build contract test, item comparison and the out-of-contract
// sentinel.
#ifndef KT_TSUPPORT_H
#define KT_TSUPPORT_H

#include <type_traits>
#include <utility>

#include "kt_contract.h"
#include "kt_xexception.h"

// A guarded operation builds its precondition record (the inline
// constructor folds away) and drops it. KT_TGUARD then tests the condition
// through the library's contract check and answers whether it holds, so the
// caller can take its refusal path; KT_TRECORD names a limit it cannot test.
#define KT_TRECORD(name, who, what) static_cast<void>(KT_XException((name), (who), (what)))
#define KT_TGUARD(cond, name, who, what) (KT_TRECORD(name, who, what), KT_HOLDS(cond, who, what))

// Keeps a rarely taken path out of its caller, so that the common path
// stays small enough for the compiler to inline.
#if defined(__GNUC__)
#define KT_TOUTOFLINE __attribute__((noinline))
#else
#define KT_TOUTOFLINE
#endif

namespace kt_detail {

template <class T, class = void>
struct HasNotEqual : std::false_type {};
template <class T>
struct HasNotEqual<T, decltype((void)(std::declval<const T&>() != std::declval<const T&>()))>
    : std::true_type {};

}  // namespace kt_detail

// How the templates compare items. `Differ` serves the equality of whole
// containers: the item type's != where it declares one, else the negation
// of ==. `Equal` serves searches. An owner may specialise this for an item
// type whose operators say something else.
template <class T>
struct KT_TItemCompare {
  static bool Equal(const T& a, const T& b) { return a == b; }
  static bool Differ(const T& a, const T& b) {
    if constexpr (kt_detail::HasNotEqual<T>::value)
      return a != b;
    else
      return !(a == b);
  }
};

// What an out-of-contract read answers: one default item per instance,
// reset before every such answer so a caller writing through the reference
// cannot change later answers.
template <class T>
T& KT_TSentinel() {
  static T sentinel;
  sentinel = T();
  return sentinel;
}

// The chunk size of an owner that takes it as an int: values below 1 count
// as 1, so a negative int never becomes a huge unsigned chunk.
inline unsigned int KT_TChunkFromInt(int chunk) {
  return chunk < 1 ? 1u : static_cast<unsigned int>(chunk);
}

// Runs a container's Unlock hook on every way out of a generic operation.
template <class F>
class KT_TScopeExit {
 public:
  explicit KT_TScopeExit(F f) : fn(f) {}
  ~KT_TScopeExit() { fn(); }
  KT_TScopeExit(const KT_TScopeExit&) = delete;
  KT_TScopeExit& operator=(const KT_TScopeExit&) = delete;

 private:
  F fn;
};

#endif
