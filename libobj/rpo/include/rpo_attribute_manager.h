// RPO_AttributeManager: the attribute manager of one VOB.
#ifndef VELO_RPO_ATTRIBUTE_MANAGER_H
#define VELO_RPO_ATTRIBUTE_MANAGER_H

#include "rpo_per_vob_manager.h"

class VELORPO_API RPO_AttributeManager : public RPO_PerVobManager {
 public:
  // A null VOB.
  RPO_AttributeManager() {}
  // Keeps a counted copy of vob; status ok.
  RPO_AttributeManager(GCL_Status& st, const RPO_Vob& vob) : RPO_PerVobManager(st, vob) {}
  ~RPO_AttributeManager() {}

 private:
  friend class RPO_VobRep;
  explicit RPO_AttributeManager(RPO_VobRep* owner) : RPO_PerVobManager(owner) {}
};

#endif
