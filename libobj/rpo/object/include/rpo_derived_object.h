// RPO_DerivedObject: handle of a derived object.
#ifndef VELO_RPO_DERIVED_OBJECT_H
#define VELO_RPO_DERIVED_OBJECT_H

#include "rpo_derived_object_rep.h"
#include "rpo_file_sys_obj.h"

class VELORPO_API RPO_DerivedObject : public RPO_FileSysObj {
 public:
  // Over the shared null derived-object body.
  RPO_DerivedObject();
  explicit RPO_DerivedObject(RPO_VobObjectRep* rep) : RPO_FileSysObj(rep) {}
  // The other's body when it is a derived-object body, else no body at all.
  explicit RPO_DerivedObject(const RPO_VobObject& other);
  // The new body stays whatever the status.
  RPO_DerivedObject(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  RPO_DerivedObject(GCL_Status& st, const RPO_ObjSelector& selector);
  ~RPO_DerivedObject() {}

  RPO_DerivedObjectRep* body() { return static_cast<RPO_DerivedObjectRep*>(m_body); }
  const RPO_DerivedObjectRep* body() const {
    return static_cast<const RPO_DerivedObjectRep*>(m_body);
  }

  void get_fstat(GCL_Status& st, tbs_fstat_db_s& out) const { body()->get_fstat(st, out); }
};

#endif
