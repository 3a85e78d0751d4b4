// RPO_FileSysObj: handle over a file-system object body.
#ifndef VELO_RPO_FILE_SYS_OBJ_H
#define VELO_RPO_FILE_SYS_OBJ_H

#include "rpo_file_sys_obj_rep.h"
#include "rpo_vob_object.h"

class VELORPO_API RPO_FileSysObj : public RPO_VobObject {
 public:
  RPO_FileSysObj() {}
  // References rep when it is not null; null gives a handle without a body.
  explicit RPO_FileSysObj(RPO_VobObjectRep* rep);
  ~RPO_FileSysObj() {}
};

#endif
