// RPO_ElementTypeRep: the body of an element type (meta-type 13, checked).
#ifndef VELO_RPO_ELEMENT_TYPE_REP_H
#define VELO_RPO_ELEMENT_TYPE_REP_H

#include "rpo_type_obj_rep.h"

class VELORPO_API RPO_ElementTypeRep : public RPO_TypeObjRep {
 public:
  RPO_ElementTypeRep() {}
  RPO_ElementTypeRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
      : RPO_TypeObjRep(st, vob, RPO_MetaType(13), dbid) {}
  ~RPO_ElementTypeRep() override {}
};

#endif
