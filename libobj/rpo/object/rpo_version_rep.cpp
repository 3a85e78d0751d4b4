// RPO_VersionRep: binding a version of an element (meta-types 3, 6 and 8) and its meta-type check.
#include "rpo_version_rep.h"

#include "gcl_imsg_redirect.h"
#include "imsg.h"
#include "rpo_meta_type_vocabulary.h"
#include "rpo_msg_tables.h"

RPO_VersionRep::RPO_VersionRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObjRep(st, vob, RPO_MetaType(), dbid, false) {
  GCL_ImsgRedirect redirect(st);
  RPO_MetaType mtype;
  metatype(st, mtype);
  if (st.is_ok() && rpo_mtype::accepts_version(mtype.mtype())) return;
  bool unread = !st.is_ok();
  make_null();
  st.set(1072);
  if (unread)
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_VERSION_MTYPE);
  else
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NOT_A_VERSION_MTYPE, vob_utl_mtype_to_str(mtype.mtype()));
}
