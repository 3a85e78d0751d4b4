// RPO_FileSysObj: the file-system object handle.
#include "rpo_file_sys_obj.h"

RPO_FileSysObj::RPO_FileSysObj(RPO_VobObjectRep* rep) : RPO_VobObject(rep) {}
