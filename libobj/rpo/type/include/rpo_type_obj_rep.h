// RPO_TypeObjRep: the body every type object shares: a named-object body
// that reads occurs, globalness and master kind from the VOB on each request
// and prints them. Its update applies only the VOB-object part of a record:
// type objects are not renamed through update, and the type values reach
// the VOB only through a family's redefinition.
#ifndef VELO_RPO_TYPE_OBJ_REP_H
#define VELO_RPO_TYPE_OBJ_REP_H

#include "rpo_named_obj_rep.h"
#include "rpo_status_codes.h"
#include "vob_type.h"

class RPO_VobObject;

class VELORPO_API RPO_TypeObjRep : public RPO_NamedObjRep {
 public:
  RPO_TypeObjRep();
  // The expected meta-type must be the object's (else RPO_E_WRONG_KIND, no
  // message); the body stays bound either way.
  RPO_TypeObjRep(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& expected,
                 const unsigned int& dbid);
  // The selector resolved as a named object of the meta-type's kind.
  RPO_TypeObjRep(GCL_Status& st, const RPO_ObjSelector& selector, const RPO_MetaType& mtype,
                 const RPO_Vob& vob);
  RPO_TypeObjRep(GCL_Status& st, const RPO_ObjSelector& selector, const RPO_MetaType& mtype);
  // No meta-type check of any kind; status ok.
  RPO_TypeObjRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  // The object of that meta-type and name in the VOB; a null body when none.
  RPO_TypeObjRep(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& mtype,
                 GCL_String name);
  ~RPO_TypeObjRep() override;

  // Each read afresh; on failure the out value is 0.
  void master_kind(GCL_Status& st, vob_master_kind_t& out) const;
  void globalness(GCL_Status& st, vob_globalness_t& out) const;
  void occurs(GCL_Status& st, vob_occurs_t& out) const;

  static const char* occurs_as_string(vob_occurs_t occurs);
  static const char* globalness_as_string(vob_globalness_t globalness);
  static const char* masterkind_as_string(vob_master_kind_t kind);

  void master_kind_util(GCL_Status& st, vob_master_kind_t& out) const;
  // The nearest supertype as an unchecked object handle; RPO_E_NOT_FOUND when
  // none.
  void supertype_util(GCL_Status& st, RPO_VobObject& out) const;

  void update(GCL_Status& st, const RPO_Update& update, const GCL_String& comment) override;
  std::ostream& insert(std::ostream& os) const override;

  static RPO_TypeObjRep* null_instance();

 private:
  static RPO_TypeObjRep* m_null_instance;
};

#endif
