// RPO_DerivedObject: handle of a derived object.
#ifndef VELO_RPO_DERIVED_OBJECT_H
#define VELO_RPO_DERIVED_OBJECT_H

#include "rpo_file_sys_obj.h"
#include "rpo_derived_object_rep.h"

class VELORPO_API RPO_DerivedObject : public RPO_FileSysObj {
 public:
  RPO_DerivedObject() {}
  explicit RPO_DerivedObject(RPO_VobObjectRep* rep) : RPO_FileSysObj(rep) {}
  // Keeps the new body whatever the status says.
  RPO_DerivedObject(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
};

#endif
