// RPO_HyperlinkType: the handle.
#include "rpo_hyperlink_type.h"

// Wraps a new rep, whose constructor receives st.
RPO_HyperlinkType::RPO_HyperlinkType(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_NamedObj(new RPO_HyperlinkTypeRep(st, vob, dbid)) {}
