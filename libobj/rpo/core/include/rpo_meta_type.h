// RPO_MetaType: the meta-type number that the VOB library reports for an
// object; VOB_MTYPE_NONE means none, or not read yet.
#ifndef VELO_RPO_META_TYPE_H
#define VELO_RPO_META_TYPE_H

#include "gcl_string.h"
#include "vob.h"

class RPO_MetaType {
 public:
  constexpr RPO_MetaType() : m_mtype(VOB_MTYPE_NONE) {}
  constexpr explicit RPO_MetaType(vob_mtype_t mtype) : m_mtype(mtype) {}

  constexpr vob_mtype_t mtype() const { return m_mtype; }
  constexpr bool is_null() const { return m_mtype == VOB_MTYPE_NONE; }
  // The meta-type's name, for messages.
  GCL_String string() const { return GCL_String(vob_utl_mtype_to_str(m_mtype)); }

  bool operator==(const RPO_MetaType& other) const { return m_mtype == other.m_mtype; }
  bool operator!=(const RPO_MetaType& other) const { return m_mtype != other.m_mtype; }
  bool operator==(vob_mtype_t mtype) const { return m_mtype == mtype; }
  bool operator!=(vob_mtype_t mtype) const { return m_mtype != mtype; }

 private:
  vob_mtype_t m_mtype;
};

#endif
