// RPO_ElementRep: binding an element and its meta-type check.
#include "rpo_element_rep.h"

#include "rpo_meta_type_vocabulary.h"
#include "rpo_msg_tables.h"

RPO_ElementRep::RPO_ElementRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObjRep(st, vob, RPO_MetaType(), dbid, false) {
  require_metatype(st, rpo_mtype::accepts_element, RPO_MSG_NOT_AN_ELEMENT_MTYPE, RPO_MSG_NO_ELEMENT_MTYPE);
}
