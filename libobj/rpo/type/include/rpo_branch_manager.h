// RPO_BranchManager: lists, creates and deletes the branch types (meta-type
// 14) of one VOB; the VOB body makes it when the VOB is opened.
#ifndef VELO_RPO_BRANCH_MANAGER_H
#define VELO_RPO_BRANCH_MANAGER_H

#include "rpo_branch_type_list.h"
#include "rpo_per_vob_manager.h"
#include "rpo_obj_selector.h"

class VELORPO_API RPO_BranchManager : public RPO_PerVobManager {
 public:
  // A null VOB.
  RPO_BranchManager() {}
  // Keeps a counted copy of vob; status ok.
  RPO_BranchManager(GCL_Status& st, const RPO_Vob& vob) : RPO_PerVobManager(st, vob) {}
  ~RPO_BranchManager() {}

  bool is_null() const;

  // Every branch type (obsolete ones only when all is set) in out, emptied
  // first; on failure out keeps what was listed before it.
  void branch_types(GCL_Status& st, RPO_BranchTypeList& out, bool all) const;
  void create_branch_type(GCL_Status& st, const RPO_ObjSelector& selector, vob_occurs_t occurs,
                          vob_globalness_t globalness, const GCL_String& comment,
                          RPO_BranchType& out);
  // Deletes the type in its own VOB.
  void delete_branch_type(GCL_Status& st, const RPO_BranchType& type, bool force,
                       const GCL_String& comment);

 private:
  friend class RPO_VobRep;
  explicit RPO_BranchManager(RPO_VobRep* owner) : RPO_PerVobManager(owner) {}
};

#endif
