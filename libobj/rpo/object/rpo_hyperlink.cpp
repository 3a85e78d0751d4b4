// RPO_Hyperlink: the handle.
#include "rpo_hyperlink.h"

#include "rpo_hyperlink_type.h"

// A default handle shares the null body.
RPO_Hyperlink::RPO_Hyperlink() : RPO_VobObject(RPO_HyperlinkRep::null_instance()) {}

RPO_Hyperlink::RPO_Hyperlink(GCL_Status& st, const RPO_VobObject& from, const RPO_VobObject& to,
                             const RPO_HyperlinkType& type)
    : RPO_VobObject(new RPO_HyperlinkRep(st, from, to, type)) {}

RPO_Hyperlink::RPO_Hyperlink(GCL_Status& st, const RPO_VobObject& from, const RPO_VobObject& to,
                             vob_wkobj_t type)
    : RPO_VobObject(new RPO_HyperlinkRep(st, from, to, type)) {}

// Here the number is a dbid. Only the type of the last argument separates this from the next
// constructor, so pass nullptr to pick this one.
RPO_Hyperlink::RPO_Hyperlink(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid,
                             void* unused)
    : RPO_VobObject(new RPO_HyperlinkRep(st, vob, dbid, unused)) {}

// Here the number is a hyperlink handle, not a dbid. An int last argument, such as 0, picks this
// constructor.
RPO_Hyperlink::RPO_Hyperlink(GCL_Status& st, const RPO_Vob& vob, unsigned int hyperlink_handle,
                             int unused)
    : RPO_VobObject(new RPO_HyperlinkRep(st, vob, hyperlink_handle, unused)) {}
