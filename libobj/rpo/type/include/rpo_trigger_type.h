// RPO_TriggerType: handle of trigger types.
#ifndef VELO_RPO_TRIGGER_TYPE_H
#define VELO_RPO_TRIGGER_TYPE_H

#include "rpo_trigger_type_rep.h"
#include "rpo_type_family.h"

// Gives trigger types a typed handle whose queries all go straight to the body, which reads the
// definition from the VOB. The handle caches nothing itself, and it must have a body before a
// query is made.
extern template class VELORPO_API RPO_TypeFamily<RPO_TriggerTypeRep>;

class VELORPO_API RPO_TriggerType : public RPO_TypeFamily<RPO_TriggerTypeRep> {
 public:
  using RPO_TypeFamily<RPO_TriggerTypeRep>::RPO_TypeFamily;
  ~RPO_TriggerType() {}

  // Lists already in out are kept and added to, so pass an empty definition to get only the stored
  // one.
  void info(GCL_Status& st, RPO_TriggerTypeInfo& out) const { body()->info(st, out); }
  // This and the part queries below each cause a read of their own; use info when several parts
  // must come from the same read.
  void excludes(GCL_Status& st, GCL_OSUserList& out) const { body()->excludes(st, out); }
  void actions(GCL_Status& st, RPO_TriggerTypeActionList& out) const { body()->actions(st, out); }
  void restrictions(GCL_Status& st, RPO_TriggerTypeRestrictionList& out) const {
    body()->restrictions(st, out);
  }
  void operations(GCL_Status& st, RPO_VobOperationList& out) const { body()->operations(st, out); }
  void object_kind(GCL_Status& st, vob_trtype_obj_kind_s& out) const {
    body()->object_kind(st, out);
  }
  void kind(GCL_Status& st, vob_trtype_kind_t& out) const { body()->kind(st, out); }
  void print(GCL_Status& st, bool& out) const { body()->print(st, out); }
  void global(GCL_Status& st, bool& out) const { body()->global(st, out); }
};

#endif
