// RPO_VobSymlinkRep: the body of a symbolic link inside a VOB
// (VOB_MTYPE_SYMLINK).
#ifndef VELO_RPO_VOB_SYMLINK_REP_H
#define VELO_RPO_VOB_SYMLINK_REP_H

#include "rpo_file_sys_obj_rep.h"

class VELORPO_API RPO_VobSymlinkRep : public RPO_FileSysObjRep {
 public:
  RPO_VobSymlinkRep() {}
  RPO_VobSymlinkRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  RPO_VobSymlinkRep(GCL_Status& st, const RPO_ObjSelector& selector);
  ~RPO_VobSymlinkRep() override {}

  std::ostream& insert(std::ostream& os) const override;
  void target(GCL_Status& st, GCL_String& out) const;
  // The link's leaf name in view.
  void name(GCL_Status& st, const RPO_ViewTag& view, GCL_String& out) const;

  static RPO_VobSymlinkRep* null_instance();

 private:
  void refuse(GCL_Status& st, const RPO_MetaType& mtype);
  static RPO_VobSymlinkRep* m_null_instance;
};

#endif
