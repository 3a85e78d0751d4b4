// RPO_VersionRep: the body of a version of an element (meta-types 3, 6 and 8), in the minimal form the
// name resolver and the VOB side need; its operations come later.
#ifndef VELO_RPO_VERSION_REP_H
#define VELO_RPO_VERSION_REP_H

#include "rpo_file_sys_obj_rep.h"

class RPO_Hyperlink;
class RPO_Version;

class VELORPO_API RPO_VersionRep : public RPO_FileSysObjRep {
 public:
  RPO_VersionRep() {}
  RPO_VersionRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  ~RPO_VersionRep() override {}

  // The merge hyperlink between this version and other; the null hyperlink
  // with the library's code when there is none.
  void find_merge(GCL_Status& st, const RPO_Version& other, RPO_Hyperlink& out) const;
};

#endif
