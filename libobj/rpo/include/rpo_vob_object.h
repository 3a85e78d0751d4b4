// RPO_VobObject: handle over an object body of a VOB; the base of every
// typed object handle. The body may be absent.
#ifndef VELO_RPO_VOB_OBJECT_H
#define VELO_RPO_VOB_OBJECT_H

#include "gcl_handle.h"
#include "rpo_vob_object_rep.h"

class VELORPO_API RPO_VobObject : public GCL_Handle<RPO_VobObjectRep> {
 public:
  RPO_VobObject();
  // Keeps the new body whatever the status says.
  RPO_VobObject(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  explicit RPO_VobObject(RPO_VobObjectRep* rep);

  // For run-time type tests by the typed handles.
  RPO_VobObjectRep* _xxx_body() const { return static_cast<RPO_VobObjectRep*>(m_body); }
  void set_selector(const RPO_ObjSelector& selector) { body()->set_selector(selector); }
};

#endif
