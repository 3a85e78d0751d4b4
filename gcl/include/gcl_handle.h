// GCL_Handle<T>: a GCL_HandleBase that gives its body back as a T.
#ifndef VELO_GCL_HANDLE_H
#define VELO_GCL_HANDLE_H

#include "gcl_handle_base.h"

template <class T>
class GCL_Handle : public GCL_HandleBase {
 public:
  GCL_Handle() {}
  explicit GCL_Handle(T* rep) { GCL_HandleBase::operator=(static_cast<GCL_Body*>(rep)); }
  GCL_Handle(const GCL_Handle& other) : GCL_HandleBase(other) {}
  // The release is GCL_HandleBase's: nothing more here, so a body is released once.
  ~GCL_Handle() {}

  GCL_Handle& operator=(const GCL_Handle& other) noexcept {
    GCL_HandleBase::operator=(other);
    return *this;
  }
  GCL_Handle& operator=(T* rep) noexcept {
    GCL_HandleBase::operator=(static_cast<GCL_Body*>(rep));
    return *this;
  }
  void set_rep(T* rep) noexcept { GCL_HandleBase::operator=(static_cast<GCL_Body*>(rep)); }

  T* body() { return static_cast<T*>(m_body); }
  const T* body() const { return static_cast<const T*>(m_body); }
};

#endif
