// RPO_HyperlinkType: handle of a hyperlink type.
#ifndef VELO_RPO_HYPERLINK_TYPE_H
#define VELO_RPO_HYPERLINK_TYPE_H

#include "rpo_named_obj.h"
#include "rpo_hyperlink_type_rep.h"

class VELORPO_API RPO_HyperlinkType : public RPO_NamedObj {
 public:
  RPO_HyperlinkType() {}
  explicit RPO_HyperlinkType(RPO_VobObjectRep* rep) : RPO_NamedObj(rep) {}
  // Keeps the new body whatever the status says.
  RPO_HyperlinkType(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
};

#endif
