// RPO_FileSysObjRep: the body of the VOB objects that have a pathname in a
// view and a file mode: elements, versions, branches, derived objects and
// symbolic links.
#ifndef VELO_RPO_FILE_SYS_OBJ_REP_H
#define VELO_RPO_FILE_SYS_OBJ_REP_H

#include "rpo_vob_object_rep.h"
#include "rpo_vob_pathname.h"

class VELORPO_API RPO_FileSysObjRep : public RPO_VobObjectRep {
 public:
  RPO_FileSysObjRep();
  // A non-zero expected meta-type must match (RPO_E_WRONG_KIND). With expected
  // 0 and check, an object outside the file-system meta-types gives
  // RPO_E_BAD_OBJECT; the body stays bound either way.
  RPO_FileSysObjRep(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& expected,
                    const unsigned int& dbid, bool check);
  // A selector naming an object outside the family gives RPO_E_WRONG_KIND and a
  // null body.
  RPO_FileSysObjRep(GCL_Status& st, const RPO_ObjSelector& selector);
  ~RPO_FileSysObjRep() override;

  std::ostream& insert(std::ostream& os) const override;
  void construct_selector(GCL_Status& st, const RPO_ViewTag& view,
                          RPO_ObjSelector& out) const override;
  virtual void file_mode(GCL_Status& st, unsigned int& mode) const;
  // Leaves an earlier failure in st when the change succeeds.
  virtual void set_file_mode(GCL_Status& st, const unsigned int& mode, const GCL_String& comment);

  // Binds the body to the object a selector names and hands out its
  // meta-type (not kept in the body).
  void init(GCL_Status& st, const RPO_ObjSelector& selector, RPO_MetaType& mtype);
  // The object's pathname in view, version extension stripped; empty after
  // a failed call, untouched when the view has no name.
  void pathname(GCL_Status& st, const RPO_ViewTag& view, RPO_VobPathname& out) const;
  // The same with the version extension kept.
  void extended_pathname(GCL_Status& st, const RPO_ViewTag& view, GCL_String& out) const;

  static RPO_FileSysObjRep* null_instance();

 protected:
  // The typed (VOB, dbid) bodies' check, run only when st is ok on entry: an
  // unreadable meta-type keeps the read's code and prints unread_row; one
  // accepts refuses empties the body with RPO_E_WRONG_KIND and refused_row.
  void require_metatype(GCL_Status& st, bool (*accepts)(vob_mtype_t), int refused_row,
                        int unread_row);
  // The typed selector bodies' last step: the general resolution; a meta-type
  // accepts refuses empties the body with RPO_E_WRONG_KIND and refused_row.
  void resolve_generally(GCL_Status& st, const RPO_ObjSelector& selector,
                         bool (*accepts)(vob_mtype_t), int refused_row);
  void refuse_metatype(GCL_Status& st, const RPO_MetaType& mtype, int row);
  // Binds the body to what a lookup found and keeps the selector; false
  // (st failed) when the VOB cannot be opened.
  bool bind_resolved(GCL_Status& st, vob_vob_h_t_struct* handle, unsigned int dbid,
                     const RPO_ObjSelector& selector);

 private:
  int path_text(GCL_Status& st, const RPO_ViewTag& view, int flags, GCL_String& out) const;
  static RPO_FileSysObjRep* m_null_instance;
};

#endif
