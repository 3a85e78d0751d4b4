// RPO_Element: handle of an element of a VOB (meta-types 2 and 5).
#ifndef VELO_RPO_ELEMENT_H
#define VELO_RPO_ELEMENT_H

#include "rpo_file_sys_obj.h"
#include "rpo_element_rep.h"

class VELORPO_API RPO_Element : public RPO_FileSysObj {
 public:
  RPO_Element() {}
  explicit RPO_Element(RPO_VobObjectRep* rep) : RPO_FileSysObj(rep) {}
  // Keeps the new body whatever the status says.
  RPO_Element(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
};

#endif
