// RPO_TriggerTypeRep: the body of trigger types (VOB_MTYPE_TRIGGER_TYPE): the
// definition read whole from the VOB, answered part by part, and sent whole
// on a redefinition.
#ifndef VELO_RPO_TRIGGER_TYPE_REP_H
#define VELO_RPO_TRIGGER_TYPE_REP_H

#include "rpo_trigger_type_update.h"
#include "rpo_type_family_rep.h"

class RPO_TriggerTypeRep;
extern template class VELORPO_API
    RPO_TypeFamilyRep<RPO_TriggerTypeRep, RPO_TriggerTypeUpdate, VOB_MTYPE_TRIGGER_TYPE, true>;

class VELORPO_API RPO_TriggerTypeRep
    : public RPO_TypeFamilyRep<RPO_TriggerTypeRep, RPO_TriggerTypeUpdate, VOB_MTYPE_TRIGGER_TYPE,
                               true> {
 public:
  static constexpr const char* kTitle = "Trigger Type";

  RPO_TriggerTypeRep();
  RPO_TriggerTypeRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  RPO_TriggerTypeRep(GCL_Status& st, const RPO_ObjSelector& selector);
  RPO_TriggerTypeRep(GCL_Status& st, const RPO_ObjSelector& selector, const RPO_Vob& vob);
  ~RPO_TriggerTypeRep() override;

  // The definition read from the VOB, its lists appended to those out
  // holds; out untouched and the library's code on failure, the status left
  // as it was on success.
  void info(GCL_Status& st, RPO_TriggerTypeInfo& out) const;
  // Each part of a fresh read; the caller's variable untouched unless the
  // status is ok afterwards.
  void excludes(GCL_Status& st, GCL_OSUserList& out) const;
  void actions(GCL_Status& st, RPO_TriggerTypeActionList& out) const;
  void restrictions(GCL_Status& st, RPO_TriggerTypeRestrictionList& out) const;
  void operations(GCL_Status& st, RPO_VobOperationList& out) const;
  void object_kind(GCL_Status& st, vob_trtype_obj_kind_s& out) const;
  void kind(GCL_Status& st, vob_trtype_kind_t& out) const;
  void print(GCL_Status& st, bool& out) const;
  void global(GCL_Status& st, bool& out) const;

  // Sends the record's whole definition when one was set; the type-object
  // values never reach the VOB for a trigger type.
  void redefine(GCL_Status& st, const RPO_TriggerTypeUpdate& record, const GCL_String& comment);

  static RPO_TriggerTypeRep* null_instance();

 private:
  static RPO_TriggerTypeRep* m_null_instance;
};

#endif
