// RPO_HyperlinkTypeRep: the body of a hyperlink type (its meta-type not checked).
#ifndef VELO_RPO_HYPERLINK_TYPE_REP_H
#define VELO_RPO_HYPERLINK_TYPE_REP_H

#include "rpo_type_obj_rep.h"

class VELORPO_API RPO_HyperlinkTypeRep : public RPO_TypeObjRep {
 public:
  RPO_HyperlinkTypeRep() {}
  RPO_HyperlinkTypeRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
      : RPO_TypeObjRep(st, vob, RPO_MetaType(0), dbid) {}
  ~RPO_HyperlinkTypeRep() override {}
};

#endif
