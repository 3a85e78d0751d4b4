// RPO_LabelTypeRep: the body of a label type (meta-type 20, checked).
#ifndef VELO_RPO_LABEL_TYPE_REP_H
#define VELO_RPO_LABEL_TYPE_REP_H

#include "rpo_type_obj_rep.h"

class VELORPO_API RPO_LabelTypeRep : public RPO_TypeObjRep {
 public:
  RPO_LabelTypeRep() {}
  RPO_LabelTypeRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
      : RPO_TypeObjRep(st, vob, RPO_MetaType(20), dbid) {}
  ~RPO_LabelTypeRep() override {}
};

#endif
