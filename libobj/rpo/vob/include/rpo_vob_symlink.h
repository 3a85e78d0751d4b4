// RPO_VobSymlink: handle of a VOB symbolic link.
#ifndef VELO_RPO_VOB_SYMLINK_H
#define VELO_RPO_VOB_SYMLINK_H

#include "rpo_file_sys_obj.h"
#include "rpo_vob_symlink_rep.h"

class VELORPO_API RPO_VobSymlink : public RPO_FileSysObj {
 public:
  RPO_VobSymlink();
  explicit RPO_VobSymlink(RPO_VobObjectRep* rep);
  // Shares the object's body when it is a symbolic link's; any other object
  // gives the shared null body, so later calls stay safe.
  explicit RPO_VobSymlink(const RPO_VobObject& object);
  RPO_VobSymlink(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  RPO_VobSymlink(GCL_Status& st, const RPO_ObjSelector& selector);

  RPO_VobSymlinkRep* body() const { return static_cast<RPO_VobSymlinkRep*>(m_body); }
  void target(GCL_Status& st, GCL_String& out) const { body()->target(st, out); }
  void name(GCL_Status& st, const RPO_ViewTag& view, GCL_String& out) const {
    body()->name(st, view, out);
  }
};

#endif
