// RPO_DerivedObjectRep: the body of a derived object, in the minimal form the
// name resolver and the VOB side need; its operations come later.
#ifndef VELO_RPO_DERIVED_OBJECT_REP_H
#define VELO_RPO_DERIVED_OBJECT_REP_H

#include "rpo_file_sys_obj_rep.h"

class VELORPO_API RPO_DerivedObjectRep : public RPO_FileSysObjRep {
 public:
  RPO_DerivedObjectRep() {}
  RPO_DerivedObjectRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  ~RPO_DerivedObjectRep() override {}
};

#endif
