// RPO_TypeObjRep: the body of a type object, built with its class's own
// meta-type, in minimal form.
#ifndef VELO_RPO_TYPE_OBJ_REP_H
#define VELO_RPO_TYPE_OBJ_REP_H

#include "rpo_named_obj_rep.h"

class VELORPO_API RPO_TypeObjRep : public RPO_NamedObjRep {
 public:
  RPO_TypeObjRep() {}
  // The object must have meta-type mtype (1072) unless mtype is 0.
  RPO_TypeObjRep(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& mtype,
                 const unsigned int& dbid)
      : RPO_NamedObjRep(st, vob, mtype, dbid) {}
  ~RPO_TypeObjRep() override {}
};

#endif
