// RPO_BranchManager: the branch manager of one VOB.
#ifndef VELO_RPO_BRANCH_MANAGER_H
#define VELO_RPO_BRANCH_MANAGER_H

#include "rpo_per_vob_manager.h"

class VELORPO_API RPO_BranchManager : public RPO_PerVobManager {
 public:
  // A null VOB.
  RPO_BranchManager() {}
  // Keeps a counted copy of vob; status ok.
  RPO_BranchManager(GCL_Status& st, const RPO_Vob& vob) : RPO_PerVobManager(st, vob) {}
  ~RPO_BranchManager() {}

 private:
  friend class RPO_VobRep;
  explicit RPO_BranchManager(RPO_VobRep* owner) : RPO_PerVobManager(owner) {}
};

#endif
