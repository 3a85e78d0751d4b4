// RPO_HyperlinkManager: the hyperlink manager of one VOB.
#ifndef VELO_RPO_HYPERLINK_MANAGER_H
#define VELO_RPO_HYPERLINK_MANAGER_H

#include "rpo_per_vob_manager.h"

class VELORPO_API RPO_HyperlinkManager : public RPO_PerVobManager {
 public:
  // A null VOB.
  RPO_HyperlinkManager() {}
  // Keeps a counted copy of vob; status ok.
  RPO_HyperlinkManager(GCL_Status& st, const RPO_Vob& vob) : RPO_PerVobManager(st, vob) {}
  ~RPO_HyperlinkManager() {}

 private:
  friend class RPO_VobRep;
  explicit RPO_HyperlinkManager(RPO_VobRep* owner) : RPO_PerVobManager(owner) {}
};

#endif
