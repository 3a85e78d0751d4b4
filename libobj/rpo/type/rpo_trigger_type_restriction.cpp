// RPO_TriggerTypeRestriction: a plain pair.
#include "rpo_trigger_type_restriction.h"

// Stores the pair as given, without checking either value; the status is therefore ok for any
// input.
RPO_TriggerTypeRestriction::RPO_TriggerTypeRestriction(GCL_Status& st,
                                                       const RPO_MetaType& meta_type,
                                                       const unsigned& dbid)
    : m_metatype(meta_type), m_dbid(dbid) {
  st.set_ok();
}
