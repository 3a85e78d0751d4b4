// RPO_LabelManager: the label manager of one VOB.
#ifndef VELO_RPO_LABEL_MANAGER_H
#define VELO_RPO_LABEL_MANAGER_H

#include "rpo_per_vob_manager.h"

class VELORPO_API RPO_LabelManager : public RPO_PerVobManager {
 public:
  // A null VOB.
  RPO_LabelManager() {}
  // Keeps a counted copy of vob; status ok.
  RPO_LabelManager(GCL_Status& st, const RPO_Vob& vob) : RPO_PerVobManager(st, vob) {}
  ~RPO_LabelManager() {}

 private:
  friend class RPO_VobRep;
  explicit RPO_LabelManager(RPO_VobRep* owner) : RPO_PerVobManager(owner) {}
};

#endif
