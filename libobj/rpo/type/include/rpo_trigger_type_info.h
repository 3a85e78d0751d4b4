// RPO_TriggerTypeInfo: the whole definition of a trigger type, and its
// conversion to and from the VOB library's record.
#ifndef VELO_RPO_TRIGGER_TYPE_INFO_H
#define VELO_RPO_TRIGGER_TYPE_INFO_H

#include "gcl_os_user_list.h"
#include "rpo_trigger_type_action_list.h"
#include "rpo_trigger_type_restriction_list.h"
#include "rpo_vob_operation_list.h"
#include "stg.h"
#include "velorpo_export.h"
#include "vob_attr.h"

class VELORPO_API RPO_TriggerTypeInfo {
 public:
  // The excluded users come before the restrictions here, after them among
  // the fields.
  RPO_TriggerTypeInfo(bool global, bool print, vob_trtype_kind_t kind,
                      vob_trtype_obj_kind_s object_kind, const RPO_VobOperationList& operations,
                      const RPO_TriggerTypeActionList& actions, const GCL_OSUserList& excludes,
                      const RPO_TriggerTypeRestrictionList& restrictions);
  RPO_TriggerTypeInfo(const RPO_TriggerTypeInfo& other);
  virtual ~RPO_TriggerTypeInfo() {}

  RPO_TriggerTypeInfo& operator=(const RPO_TriggerTypeInfo& other);
  // Adds the record's items after those held; actions of unknown kinds are
  // left out.
  RPO_TriggerTypeInfo& operator=(const vob_trtype_info_s& record);

  void SetGlobal(bool global) { m_global = global; }
  void SetPrint(bool print) { m_print = print; }
  void SetKind(vob_trtype_kind_t kind) { m_kind = kind; }
  void SetObjectKind(vob_trtype_obj_kind_s object_kind) { m_object_kind = object_kind; }
  void SetOperations(const RPO_VobOperationList& operations) { m_operations = operations; }
  void SetActions(const RPO_TriggerTypeActionList& actions) { m_actions = actions; }
  void SetRestrictions(const RPO_TriggerTypeRestrictionList& r) { m_restrictions = r; }
  void SetExcludes(const GCL_OSUserList& excludes) { m_excludes = excludes; }

  // Fills the record with blocks of area, sized by the record's own entry
  // sizes; the caller frees it with vob_trtype_free_info. Throws
  // std::bad_alloc when the area gives no block. Operations outside 1 to
  // 134 are not carried.
  void GetInfo(vob_trtype_info_s& record, stg_area_t& area) const;

  bool global() const { return m_global; }
  bool print() const { return m_print; }
  vob_trtype_kind_t kind() const { return m_kind; }
  vob_trtype_obj_kind_s object_kind() const { return m_object_kind; }
  const RPO_VobOperationList& operations() const { return m_operations; }
  const RPO_TriggerTypeActionList& actions() const { return m_actions; }
  const RPO_TriggerTypeRestrictionList& restrictions() const { return m_restrictions; }
  const GCL_OSUserList& excludes() const { return m_excludes; }

 protected:
  // For what builds on a definition: clear_data keeps the kind and object
  // kind; copy_data from a record adds its items after those held.
  void clear_data();
  void copy_data(const RPO_TriggerTypeInfo& other);
  void copy_data(const vob_trtype_info_s& record);

 private:
  bool m_global;
  bool m_print;
  vob_trtype_kind_t m_kind;
  vob_trtype_obj_kind_s m_object_kind;
  RPO_VobOperationList m_operations;
  RPO_TriggerTypeActionList m_actions;
  RPO_TriggerTypeRestrictionList m_restrictions;
  GCL_OSUserList m_excludes;
};

#endif
