/*
 * Builds handles over composite bodies: a default handle shares the null instance, while the other
 * two constructors allocate a body from a VOB and hyperlink handle, or from a hyperlink already in
 * hand.
 */
#include "rpo_hyperlink_composite.h"

RPO_HyperlinkComposite::RPO_HyperlinkComposite()
    : GCL_Handle<RPO_HyperlinkCompositeRep>(RPO_HyperlinkCompositeRep::null_instance()) {}

RPO_HyperlinkComposite::RPO_HyperlinkComposite(GCL_Status& st, const RPO_Vob& vob,
                                               unsigned int hyperlink_handle)
    : GCL_Handle<RPO_HyperlinkCompositeRep>(
          new RPO_HyperlinkCompositeRep(st, vob, hyperlink_handle)) {}

RPO_HyperlinkComposite::RPO_HyperlinkComposite(GCL_Status& st, const RPO_Hyperlink& hyperlink)
    : GCL_Handle<RPO_HyperlinkCompositeRep>(new RPO_HyperlinkCompositeRep(st, hyperlink)) {}
