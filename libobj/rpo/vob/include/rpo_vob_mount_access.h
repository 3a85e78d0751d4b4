// RPO_VobMountAccess: the public or private mark of a VOB tag, and the words
// that stand for it.
#ifndef VELO_RPO_VOB_MOUNT_ACCESS_H
#define VELO_RPO_VOB_MOUNT_ACCESS_H

#include <cstdint>

#include "gcl_string.h"
#include "velorpo_export.h"

class VELORPO_API RPO_VobMountAccess {
 public:
  // Stored as given: a value other than these two reads as neither.
  enum Type : int32_t { PUBLIC = 0, PRIVATE = 1 };

  RPO_VobMountAccess() : m_type(PRIVATE) {}
  RPO_VobMountAccess(Type type) : m_type(type) {}
  // Public only for exactly "public"; every other text is private.
  explicit RPO_VobMountAccess(const GCL_String& text);

  // "public", "private", or "UNKNOWN" for any other stored value.
  const GCL_String& str() const;
  bool is_private() const { return m_type == PRIVATE; }
  bool is_public() const { return m_type == PUBLIC; }

  static const GCL_String m_private_str;
  static const GCL_String m_public_str;
  static const GCL_String m_unknown_str;

 private:
  Type m_type;
};

#endif
