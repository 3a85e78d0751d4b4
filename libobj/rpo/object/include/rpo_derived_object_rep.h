// RPO_DerivedObjectRep: the body of a derived object (VOB_MTYPE_DERIVED_OBJECT,
// _DERIVED_OBJECT_VERSION, _GROUP and _FILE): its lookup by pathname and the
// file status of its data.
#ifndef VELO_RPO_DERIVED_OBJECT_REP_H
#define VELO_RPO_DERIVED_OBJECT_REP_H

#include "rpo_file_sys_obj_rep.h"
#include "tbs.h"

class VELORPO_API RPO_DerivedObjectRep : public RPO_FileSysObjRep {
 public:
  RPO_DerivedObjectRep();
  // No meta-type test; the status stays as passed.
  RPO_DerivedObjectRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  RPO_DerivedObjectRep(GCL_Status& st, const RPO_ObjSelector& selector);
  ~RPO_DerivedObjectRep() override;

  void init(GCL_Status& st, const RPO_ObjSelector& selector);
  // RPO_E_NOT_FOUND when the VOB holds no data for it.
  void get_fstat(GCL_Status& st, tbs_fstat_db_s& out) const;

  static RPO_DerivedObjectRep* null_instance();

 private:
  static RPO_DerivedObjectRep* m_null_instance;
};

#endif
