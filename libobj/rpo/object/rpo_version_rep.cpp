// RPO_VersionRep: binding a version and its meta-type check.
#include "rpo_version_rep.h"

#include "rpo_meta_type_vocabulary.h"
#include "rpo_msg_tables.h"

RPO_VersionRep::RPO_VersionRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObjRep(st, vob, RPO_MetaType(), dbid, false) {
  require_metatype(st, rpo_mtype::accepts_version, RPO_MSG_NOT_A_VERSION_MTYPE, RPO_MSG_NO_VERSION_MTYPE);
}
