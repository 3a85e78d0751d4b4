// RPO_BranchRep: the body of a branch of an element (VOB_MTYPE_BRANCH): its
// element, base and latest versions, type and path name.
#ifndef VELO_RPO_BRANCH_REP_H
#define VELO_RPO_BRANCH_REP_H

#include "rpo_file_sys_obj_rep.h"

class RPO_BranchType;
class RPO_Element;
class RPO_Version;

class VELORPO_API RPO_BranchRep : public RPO_FileSysObjRep {
 public:
  RPO_BranchRep();
  // Another meta-type gives RPO_E_WRONG_KIND with no message; the body stays
  // bound.
  RPO_BranchRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  // Another meta-type gives RPO_E_WRONG_KIND, a message and a null body.
  RPO_BranchRep(GCL_Status& st, const RPO_ObjSelector& selector);
  ~RPO_BranchRep() override;

  // A failing call leaves out as it was.
  void element(GCL_Status& st, RPO_Element& out) const;
  void base(GCL_Status& st, RPO_Version& out) const;
  void brtype(GCL_Status& st, RPO_BranchType& out) const;
  void latest_version(GCL_Status& st, RPO_Version& out) const;
  void id_string(GCL_Status& st, GCL_String& out) const;

  // A branch has no mode of its own here: nothing changes.
  void file_mode(GCL_Status& st, unsigned int& mode) const override;
  void set_file_mode(GCL_Status& st, const unsigned int& mode, const GCL_String& comment) override;

  static RPO_BranchRep* null_instance();

 private:
  static RPO_BranchRep* m_null_instance;
};

#endif
