// RPO_FileSysObj: handle over a file-system object body; the typed handles
// of elements, versions, branches, derived objects and symbolic links
// derive from it.
#ifndef VELO_RPO_FILE_SYS_OBJ_H
#define VELO_RPO_FILE_SYS_OBJ_H

#include "rpo_file_sys_obj_rep.h"
#include "rpo_vob_object.h"

class VELORPO_API RPO_FileSysObj : public RPO_VobObject {
 public:
  // Over the shared null file-system body.
  RPO_FileSysObj();
  // References rep when it is not null; null gives a handle without a body.
  explicit RPO_FileSysObj(RPO_VobObjectRep* rep);
  // The other's body when it is a file-system body, else no body at all.
  explicit RPO_FileSysObj(const RPO_VobObject& other);
  // The new body stays whatever the status.
  RPO_FileSysObj(GCL_Status& st, const RPO_ObjSelector& selector);
  RPO_FileSysObj(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid, bool check);
  ~RPO_FileSysObj() {}

  RPO_FileSysObjRep* body() { return static_cast<RPO_FileSysObjRep*>(m_body); }
  const RPO_FileSysObjRep* body() const { return static_cast<const RPO_FileSysObjRep*>(m_body); }

  void pathname(GCL_Status& st, const RPO_ViewTag& view, RPO_VobPathname& out) const {
    body()->pathname(st, view, out);
  }
  void extended_pathname(GCL_Status& st, const RPO_ViewTag& view, GCL_String& out) const {
    body()->extended_pathname(st, view, out);
  }
  void file_mode(GCL_Status& st, unsigned int& mode) const { body()->file_mode(st, mode); }
  void set_file_mode(GCL_Status& st, const unsigned int& mode, const GCL_String& comment) {
    body()->set_file_mode(st, mode, comment);
  }
};

#endif
