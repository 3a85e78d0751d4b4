// RPO_HyperlinkRep: the body of a hyperlink of a VOB, in minimal form.
#ifndef VELO_RPO_HYPERLINK_REP_H
#define VELO_RPO_HYPERLINK_REP_H

#include "rpo_vob_object_rep.h"

class VELORPO_API RPO_HyperlinkRep : public RPO_VobObjectRep {
 public:
  RPO_HyperlinkRep() {}
  // info: the hyperlink's record when the caller has read it (may be null).
  RPO_HyperlinkRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid, void* info)
      : RPO_VobObjectRep(st, vob, dbid) {
    (void)info;
  }
  ~RPO_HyperlinkRep() override {}
};

#endif
