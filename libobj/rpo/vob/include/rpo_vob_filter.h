// RPO_VobFilter: one entry of a VOB query filter (kind, value). Only kind 0
// is accepted.
#ifndef VELO_RPO_VOB_FILTER_H
#define VELO_RPO_VOB_FILTER_H

#include <cstdint>

#include "gcl_status.h"
#include "velorpo_export.h"
#include "vob.h"

class VELORPO_API RPO_VobFilter {
 public:
  RPO_VobFilter() : m_kind(0), m_value(0) {}
  // Status ok for kind 0; any other kind is stored as 0 with status
  // RPO_E_NOT_APPLICABLE. The value is kept either way.
  RPO_VobFilter(GCL_Status& st, vob_filter_entry_kind_t kind, unsigned int value);

  vob_filter_entry_kind_t kind() const { return m_kind; }
  unsigned int value() const { return m_value; }
  bool operator==(const RPO_VobFilter& other) const {
    return m_kind == other.m_kind && m_value == other.m_value;
  }
  bool operator!=(const RPO_VobFilter& other) const { return !(*this == other); }

 private:
  vob_filter_entry_kind_t m_kind;
  uint32_t m_value;
};

#endif
