// RPO_ElementType: handle of an element type.
#ifndef VELO_RPO_ELEMENT_TYPE_H
#define VELO_RPO_ELEMENT_TYPE_H

#include "rpo_named_obj.h"
#include "rpo_element_type_rep.h"

class VELORPO_API RPO_ElementType : public RPO_NamedObj {
 public:
  RPO_ElementType() {}
  explicit RPO_ElementType(RPO_VobObjectRep* rep) : RPO_NamedObj(rep) {}
  // Keeps the new body whatever the status says.
  RPO_ElementType(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
};

#endif
