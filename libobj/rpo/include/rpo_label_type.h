// RPO_LabelType: handle of a label type.
#ifndef VELO_RPO_LABEL_TYPE_H
#define VELO_RPO_LABEL_TYPE_H

#include "rpo_named_obj.h"
#include "rpo_label_type_rep.h"

class VELORPO_API RPO_LabelType : public RPO_NamedObj {
 public:
  RPO_LabelType() {}
  explicit RPO_LabelType(RPO_VobObjectRep* rep) : RPO_NamedObj(rep) {}
  // Keeps the new body whatever the status says.
  RPO_LabelType(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
};

#endif
