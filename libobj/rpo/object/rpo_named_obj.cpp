// RPO_NamedObj: the handle.
#include "rpo_named_obj.h"

RPO_NamedObj::RPO_NamedObj(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid,
                           bool check)
    : RPO_VobObject(new RPO_NamedObjRep(st, vob, dbid, check)) {}
