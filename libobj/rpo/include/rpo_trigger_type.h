// RPO_TriggerType: handle of a trigger type.
#ifndef VELO_RPO_TRIGGER_TYPE_H
#define VELO_RPO_TRIGGER_TYPE_H

#include "rpo_named_obj.h"
#include "rpo_trigger_type_rep.h"

class VELORPO_API RPO_TriggerType : public RPO_NamedObj {
 public:
  RPO_TriggerType() {}
  explicit RPO_TriggerType(RPO_VobObjectRep* rep) : RPO_NamedObj(rep) {}
  // Keeps the new body whatever the status says.
  RPO_TriggerType(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
};

#endif
