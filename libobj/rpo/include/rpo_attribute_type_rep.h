// RPO_AttributeTypeRep: the body of an attribute type (its meta-type not checked).
#ifndef VELO_RPO_ATTRIBUTE_TYPE_REP_H
#define VELO_RPO_ATTRIBUTE_TYPE_REP_H

#include "rpo_type_obj_rep.h"

class VELORPO_API RPO_AttributeTypeRep : public RPO_TypeObjRep {
 public:
  RPO_AttributeTypeRep() {}
  RPO_AttributeTypeRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
      : RPO_TypeObjRep(st, vob, RPO_MetaType(0), dbid) {}
  ~RPO_AttributeTypeRep() override {}
};

#endif
