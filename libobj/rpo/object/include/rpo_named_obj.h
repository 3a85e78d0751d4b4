// RPO_NamedObj: handle over a named-object body.
#ifndef VELO_RPO_NAMED_OBJ_H
#define VELO_RPO_NAMED_OBJ_H

#include "rpo_named_obj_rep.h"
#include "rpo_vob_object.h"

class VELORPO_API RPO_NamedObj : public RPO_VobObject {
 public:
  // Over the shared null named body.
  RPO_NamedObj();
  explicit RPO_NamedObj(RPO_VobObjectRep* rep);
  // The body stays whatever the status.
  RPO_NamedObj(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid, bool check);
  RPO_NamedObj(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& mtype,
               const GCL_String& name);
  // The other's body when it is a named-object body, else no body at all.
  explicit RPO_NamedObj(const RPO_VobObject& other);
  ~RPO_NamedObj() {}

  RPO_NamedObjRep* body() { return static_cast<RPO_NamedObjRep*>(m_body); }
  const RPO_NamedObjRep* body() const { return static_cast<const RPO_NamedObjRep*>(m_body); }

  void name(GCL_Status& st, GCL_String& out) const { body()->name(st, out); }
  GCL_String name() const { return body()->name(); }
  void set_name(GCL_Status& st, const GCL_String& name, const GCL_String& comment) {
    body()->set_name(st, name, comment);
  }
  void update(GCL_Status& st, const RPO_Update& update, const GCL_String& comment) {
    body()->update(st, update, comment);
  }
};

#endif
