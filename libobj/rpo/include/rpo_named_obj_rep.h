// RPO_NamedObjRep: the body of a named object of a VOB (types, pools and
// the other named kinds), in minimal form.
#ifndef VELO_RPO_NAMED_OBJ_REP_H
#define VELO_RPO_NAMED_OBJ_REP_H

#include "rpo_vob_object_rep.h"

class VELORPO_API RPO_NamedObjRep : public RPO_VobObjectRep {
 public:
  RPO_NamedObjRep() {}
  // With check, an object outside the named meta-types gives 1055.
  RPO_NamedObjRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid, bool check);
  ~RPO_NamedObjRep() override {}

 protected:
  // Checks the object against expected (1072) unless expected is 0.
  RPO_NamedObjRep(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& expected,
                  const unsigned int& dbid)
      : RPO_VobObjectRep(st, vob, expected, dbid) {}
};

#endif
