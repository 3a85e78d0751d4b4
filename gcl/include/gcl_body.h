// GCL_Body: the counted body that handles share.
#ifndef VELO_GCL_BODY_H
#define VELO_GCL_BODY_H

#include "velogcl_export.h"

#include <cstdint>
#include <iosfwd>

class VELO_GCL_EXPORT GCL_Body {
 public:
  GCL_Body() : m_count(0) {}
  // A copy is a new body: nobody references it yet.
  GCL_Body(const GCL_Body&) : m_count(0) {}
  GCL_Body& operator=(const GCL_Body&) { return *this; }
  virtual ~GCL_Body();

  // Neither throws: handles assign without throwing (gcl_handle_base.h).
  virtual GCL_Body* reference() noexcept;
  // Deletes the body when the last reference goes.
  virtual void unreference() noexcept;
  virtual int32_t reference_count() const;
  virtual bool is_null() const;
  // other is null for a handle without a body, which stands for the empty value.
  virtual bool operator==(const GCL_Body* other) const = 0;
  virtual std::ostream& insert(std::ostream& os) const;

 private:
  int32_t m_count;
};

VELO_GCL_EXPORT std::ostream& operator<<(std::ostream& os, const GCL_Body& body);

#endif
