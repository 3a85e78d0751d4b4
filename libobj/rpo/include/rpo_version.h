// RPO_Version: handle of a version of an element (meta-types 3, 6 and 8).
#ifndef VELO_RPO_VERSION_H
#define VELO_RPO_VERSION_H

#include "rpo_file_sys_obj.h"
#include "rpo_version_rep.h"

class VELORPO_API RPO_Version : public RPO_FileSysObj {
 public:
  RPO_Version() {}
  explicit RPO_Version(RPO_VobObjectRep* rep) : RPO_FileSysObj(rep) {}
  // Keeps the new body whatever the status says.
  RPO_Version(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
};

#endif
