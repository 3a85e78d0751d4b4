// RPO_ReplicaManager: lists, creates and deletes the replica types (meta-type
// 18) of one VOB; callers make it.
#ifndef VELO_RPO_REPLICA_MANAGER_H
#define VELO_RPO_REPLICA_MANAGER_H

#include "rpo_replica_type_info.h"
#include "rpo_replica_type_list.h"
#include "rpo_per_vob_manager.h"
#include "rpo_view_tag.h"

class VELORPO_API RPO_ReplicaManager : public RPO_PerVobManager {
 public:
  // A null VOB.
  RPO_ReplicaManager() {}
  // Keeps a counted copy of vob; status ok.
  RPO_ReplicaManager(GCL_Status& st, const RPO_Vob& vob) : RPO_PerVobManager(st, vob) {}
  ~RPO_ReplicaManager() {}

  bool is_null() const;

  // Every replica type (obsolete ones only when all is set) in out, emptied
  // first; on failure out keeps what was listed before it.
  void replica_types(GCL_Status& st, RPO_ReplicaTypeList& out, bool all) const;
  // The name is used as given; an unreadable view tag sends nothing.
  void create_replica_type(GCL_Status& st, const GCL_String& name, const unsigned int& arg,
                           const RPO_ReplicaTypeInfo& info, const RPO_ViewTag& view,
                           const GCL_String& comment, RPO_ReplicaType& out);
  // The view tag comes from the type's selector context.
  void delete_replica_type(GCL_Status& st, const RPO_ReplicaType& type, bool force,
                           const GCL_String& comment);

 private:
  friend class RPO_VobRep;
  explicit RPO_ReplicaManager(RPO_VobRep* owner) : RPO_PerVobManager(owner) {}
};

#endif
