// RPO_VersionRep: the body of a version of an element (meta-types 3, 6 and 8), in the minimal form the
// name resolver and the VOB side need; its operations come later.
#ifndef VELO_RPO_VERSION_REP_H
#define VELO_RPO_VERSION_REP_H

#include "rpo_file_sys_obj_rep.h"

class VELORPO_API RPO_VersionRep : public RPO_FileSysObjRep {
 public:
  RPO_VersionRep() {}
  RPO_VersionRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  ~RPO_VersionRep() override {}
};

#endif
