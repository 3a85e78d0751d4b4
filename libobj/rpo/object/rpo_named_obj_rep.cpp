// RPO_NamedObjRep: binding a named object and its meta-type check.
#include "rpo_named_obj_rep.h"

#include "rpo_meta_type_vocabulary.h"

RPO_NamedObjRep::RPO_NamedObjRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid,
                                 bool check)
    : RPO_VobObjectRep(st, vob, dbid) {
  if (!check) return;
  RPO_MetaType mtype;
  metatype(st, mtype);
  if (st.is_ok() && !rpo_mtype::accepts_named(mtype.mtype())) st.set(1055);
}
