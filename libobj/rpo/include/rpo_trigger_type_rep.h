// RPO_TriggerTypeRep: the body of a trigger type (meta-type 17, checked).
#ifndef VELO_RPO_TRIGGER_TYPE_REP_H
#define VELO_RPO_TRIGGER_TYPE_REP_H

#include "rpo_type_obj_rep.h"

class VELORPO_API RPO_TriggerTypeRep : public RPO_TypeObjRep {
 public:
  RPO_TriggerTypeRep() {}
  RPO_TriggerTypeRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
      : RPO_TypeObjRep(st, vob, RPO_MetaType(17), dbid) {}
  ~RPO_TriggerTypeRep() override {}
};

#endif
