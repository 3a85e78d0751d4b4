// RPO_Version: the handle.
#include "rpo_version.h"

RPO_Version::RPO_Version(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObj(new RPO_VersionRep(st, vob, dbid)) {}
