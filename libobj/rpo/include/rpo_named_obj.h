// RPO_NamedObj: handle of a named object of a VOB.
#ifndef VELO_RPO_NAMED_OBJ_H
#define VELO_RPO_NAMED_OBJ_H

#include "rpo_named_obj_rep.h"
#include "rpo_vob_object.h"

class VELORPO_API RPO_NamedObj : public RPO_VobObject {
 public:
  RPO_NamedObj() {}
  explicit RPO_NamedObj(RPO_VobObjectRep* rep) : RPO_VobObject(rep) {}
  RPO_NamedObj(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid, bool check);
};

#endif
