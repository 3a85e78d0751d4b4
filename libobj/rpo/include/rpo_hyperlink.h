// RPO_Hyperlink: handle of a hyperlink.
#ifndef VELO_RPO_HYPERLINK_H
#define VELO_RPO_HYPERLINK_H

#include "rpo_hyperlink_rep.h"
#include "rpo_vob_object.h"

class VELORPO_API RPO_Hyperlink : public RPO_VobObject {
 public:
  RPO_Hyperlink() {}
  explicit RPO_Hyperlink(RPO_VobObjectRep* rep) : RPO_VobObject(rep) {}
  // The body's constructor in RPO_HyperlinkRep ignores info, so passing a record there saves no
  // read and changes nothing.
  RPO_Hyperlink(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid, void* info);
};

#endif
