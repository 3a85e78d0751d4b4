// GCL_HandleBase: one pointer to a shared GCL_Body; copies share the body.
#ifndef VELO_GCL_HANDLE_BASE_H
#define VELO_GCL_HANDLE_BASE_H

#include "velogcl_export.h"

#include <iosfwd>

#include "gcl_body.h"

// No virtual functions: a handle is exactly one word, and lists store handles
// of every class as GCL_HandleBase items. The body is released here, so that
// such stored items release their bodies too.
class VELO_GCL_EXPORT GCL_HandleBase {
 public:
  GCL_HandleBase() : m_body(nullptr) {}
  GCL_HandleBase(const GCL_HandleBase& other);
  ~GCL_HandleBase();

  // The new body is referenced before the old one is released, so assigning
  // a handle to itself never deletes its body. Neither step can throw (a
  // count changes, and a body's destructor, which the release may run, is
  // noexcept), so containers shift handles in place.
  GCL_HandleBase& operator=(const GCL_HandleBase& other) noexcept;
  GCL_HandleBase& operator=(GCL_Body* body) noexcept;

  bool operator==(const GCL_HandleBase& other) const;
  bool operator!=(const GCL_HandleBase& other) const { return !(*this == other); }

 protected:
  GCL_Body* m_body;

  friend std::ostream& operator<<(std::ostream& os, const GCL_HandleBase& handle);
};

VELO_GCL_EXPORT std::ostream& operator<<(std::ostream& os, const GCL_HandleBase& handle);

#endif
