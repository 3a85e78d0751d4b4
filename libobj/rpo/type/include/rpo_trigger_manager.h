// RPO_TriggerManager: lists, creates and deletes the trigger types (meta-type
// 17) of one VOB; callers make it.
#ifndef VELO_RPO_TRIGGER_MANAGER_H
#define VELO_RPO_TRIGGER_MANAGER_H

#include "rpo_trigger_type_info.h"
#include "rpo_trigger_type_list.h"
#include "rpo_per_vob_manager.h"
#include "rpo_view_tag.h"

class VELORPO_API RPO_TriggerManager : public RPO_PerVobManager {
 public:
  // A null VOB.
  RPO_TriggerManager() {}
  // Keeps a counted copy of vob; status ok.
  RPO_TriggerManager(GCL_Status& st, const RPO_Vob& vob) : RPO_PerVobManager(st, vob) {}
  ~RPO_TriggerManager() {}

  bool is_null() const;

  // Every trigger type (obsolete ones only when all is set) in out, emptied
  // first; on failure out keeps what was listed before it.
  void trigger_types(GCL_Status& st, RPO_TriggerTypeList& out, bool all) const;
  // The name is used as given; an unreadable view tag sends nothing.
  void create_trigger_type(GCL_Status& st, const GCL_String& name, const RPO_ViewTag& view,
                           const RPO_TriggerTypeInfo& info, const GCL_String& comment,
                           RPO_TriggerType& out);
  // The view tag comes from the type's selector context.
  void delete_trigger_type(GCL_Status& st, const RPO_TriggerType& type, bool force, bool flag2,
                           bool flag3, const GCL_String& comment);

 private:
  friend class RPO_VobRep;
  explicit RPO_TriggerManager(RPO_VobRep* owner) : RPO_PerVobManager(owner) {}
};

#endif
