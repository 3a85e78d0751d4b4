// RPO_ElementManager: the element manager of one VOB.
#ifndef VELO_RPO_ELEMENT_MANAGER_H
#define VELO_RPO_ELEMENT_MANAGER_H

#include "rpo_per_vob_manager.h"

class VELORPO_API RPO_ElementManager : public RPO_PerVobManager {
 public:
  // A null VOB.
  RPO_ElementManager() {}
  // Keeps a counted copy of vob; status ok.
  RPO_ElementManager(GCL_Status& st, const RPO_Vob& vob) : RPO_PerVobManager(st, vob) {}
  ~RPO_ElementManager() {}

 private:
  friend class RPO_VobRep;
  explicit RPO_ElementManager(RPO_VobRep* owner) : RPO_PerVobManager(owner) {}
};

#endif
