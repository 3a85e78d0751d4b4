// Pending values of the update bodies (private to the registry units): owned,
// absent until a setter is called, answered in place of the original value
// while set.
#ifndef VELO_RPO_PENDING_H
#define VELO_RPO_PENDING_H

#include <memory>

#include "gcl_status.h"
#include "gcl_string.h"

namespace rpo_pending {

template <class T>
const T& value_or(const std::unique_ptr<T>& pending, const T& original) {
  return pending ? *pending : original;
}

template <class T>
void set(std::unique_ptr<T>& pending, const T& value) {
  pending.reset(new T(value));
}

template <class T>
void commit(const std::unique_ptr<T>& pending, T& original) {
  if (pending) original = *pending;
}

// A getter with a status: the value into out (unless out is that value),
// status ok.
template <class T>
GCL_Status& copy_out(GCL_Status& st, const T& value, T& out) {
  if (&out != &value) out = value;
  st.set_ok();
  return st;
}

inline bool text_modified(const std::unique_ptr<GCL_String>& pending, const GCL_String& original) {
  return pending && pending->compare(original) != 0;
}

}  // namespace rpo_pending

#endif
