// RPO_Hyperlink: the handle.
#include "rpo_hyperlink.h"

// The handle wraps a fresh rep, whose constructor receives st and info.
RPO_Hyperlink::RPO_Hyperlink(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid,
                             void* info)
    : RPO_VobObject(new RPO_HyperlinkRep(st, vob, dbid, info)) {}
