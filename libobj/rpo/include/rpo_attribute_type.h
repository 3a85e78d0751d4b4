// RPO_AttributeType: handle of an attribute type.
#ifndef VELO_RPO_ATTRIBUTE_TYPE_H
#define VELO_RPO_ATTRIBUTE_TYPE_H

#include "rpo_named_obj.h"
#include "rpo_attribute_type_rep.h"

class VELORPO_API RPO_AttributeType : public RPO_NamedObj {
 public:
  RPO_AttributeType() {}
  explicit RPO_AttributeType(RPO_VobObjectRep* rep) : RPO_NamedObj(rep) {}
  // Keeps the new body whatever the status says.
  RPO_AttributeType(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
};

#endif
