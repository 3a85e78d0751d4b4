// RPO_BranchTypeRep: the body of a branch type (meta-type 14, checked).
#ifndef VELO_RPO_BRANCH_TYPE_REP_H
#define VELO_RPO_BRANCH_TYPE_REP_H

#include "rpo_type_obj_rep.h"

class VELORPO_API RPO_BranchTypeRep : public RPO_TypeObjRep {
 public:
  RPO_BranchTypeRep() {}
  RPO_BranchTypeRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
      : RPO_TypeObjRep(st, vob, RPO_MetaType(14), dbid) {}
  ~RPO_BranchTypeRep() override {}
};

#endif
