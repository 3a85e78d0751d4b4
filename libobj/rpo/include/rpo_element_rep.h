// RPO_ElementRep: the body of an element of a VOB (meta-types 2 and 5), in the minimal form the
// name resolver and the VOB side need; its operations come later.
#ifndef VELO_RPO_ELEMENT_REP_H
#define VELO_RPO_ELEMENT_REP_H

#include "rpo_file_sys_obj_rep.h"

class VELORPO_API RPO_ElementRep : public RPO_FileSysObjRep {
 public:
  RPO_ElementRep() {}
  RPO_ElementRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  ~RPO_ElementRep() override {}
};

#endif
