// RPO_TypeObj: handle over a type-object body of any kind; the base of the
// typed handles (label, branch, element types and the others).
#ifndef VELO_RPO_TYPE_OBJ_H
#define VELO_RPO_TYPE_OBJ_H

#include "rpo_named_obj.h"
#include "rpo_type_obj_rep.h"

class VELORPO_API RPO_TypeObj : public RPO_NamedObj {
 public:
  // Over the shared null type-object body.
  RPO_TypeObj();
  // For the typed handles: one reference on rep (none when null).
  explicit RPO_TypeObj(RPO_VobObjectRep* rep);
  // Any object of the VOB; the body stays whatever the status.
  RPO_TypeObj(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  // The type of that meta-type and name; a null body when none.
  RPO_TypeObj(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& mtype,
              const GCL_String& name);
  // The other's body when it is a type-object body of any kind, else no
  // body at all.
  explicit RPO_TypeObj(const RPO_VobObject& other);
  ~RPO_TypeObj() {}

  RPO_TypeObjRep* body() { return static_cast<RPO_TypeObjRep*>(m_body); }
  const RPO_TypeObjRep* body() const { return static_cast<const RPO_TypeObjRep*>(m_body); }

  void master_kind(GCL_Status& st, vob_master_kind_t& out) const { body()->master_kind(st, out); }
  void globalness(GCL_Status& st, vob_globalness_t& out) const { body()->globalness(st, out); }
  void occurs(GCL_Status& st, vob_occurs_t& out) const { body()->occurs(st, out); }
  void update(GCL_Status& st, const RPO_Update& update, const GCL_String& comment) {
    body()->update(st, update, comment);
  }
};

#endif
