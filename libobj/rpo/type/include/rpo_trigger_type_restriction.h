// RPO_TriggerTypeRestriction: a type object a trigger type is restricted
// to, named by meta-type and database id.
#ifndef VELO_RPO_TRIGGER_TYPE_RESTRICTION_H
#define VELO_RPO_TRIGGER_TYPE_RESTRICTION_H

#include "gcl_status.h"
#include "rpo_meta_type.h"
#include "velorpo_export.h"

class VELORPO_API RPO_TriggerTypeRestriction {
 public:
  RPO_TriggerTypeRestriction() : m_metatype(0), m_dbid(0) {}
  // Never fails.
  RPO_TriggerTypeRestriction(GCL_Status& st, const RPO_MetaType& meta_type, const unsigned& dbid);

  bool operator==(const RPO_TriggerTypeRestriction& other) const {
    return m_metatype == other.m_metatype && m_dbid == other.m_dbid;
  }
  bool operator!=(const RPO_TriggerTypeRestriction& other) const { return !(*this == other); }

  const RPO_MetaType& metatype() const { return m_metatype; }
  unsigned dbid() const { return m_dbid; }

 private:
  RPO_MetaType m_metatype;
  unsigned m_dbid;
};

#endif
