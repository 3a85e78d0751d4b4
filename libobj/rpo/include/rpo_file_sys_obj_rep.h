// RPO_FileSysObjRep: the body of a file-system object of a VOB (elements,
// versions, symbolic links, ...), in the minimal form the VOB side needs.
#ifndef VELO_RPO_FILE_SYS_OBJ_REP_H
#define VELO_RPO_FILE_SYS_OBJ_REP_H

#include "rpo_vob_object_rep.h"
#include "rpo_vob_pathname.h"

class VELORPO_API RPO_FileSysObjRep : public RPO_VobObjectRep {
 public:
  RPO_FileSysObjRep();
  // expected 0 and check false: nothing read, ok. A non-zero expected
  // meta-type must match (1072); check with expected 0 takes only the
  // file-system meta-types (1055).
  RPO_FileSysObjRep(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& expected,
                    const unsigned int& dbid, bool check);
  ~RPO_FileSysObjRep() override;

  std::ostream& insert(std::ostream& os) const override;
  void construct_selector(GCL_Status& st, const RPO_ViewTag& view,
                          RPO_ObjSelector& out) const override;
  virtual void file_mode(GCL_Status& st, unsigned int& mode) const;
  virtual void set_file_mode(GCL_Status& st, const unsigned int& mode, const GCL_String& comment);

  // Binds the body to the object a selector names and gives its meta-type.
  void init(GCL_Status& st, const RPO_ObjSelector& selector, RPO_MetaType& mtype);
  // The object's pathname as seen in view.
  void pathname(GCL_Status& st, const RPO_ViewTag& view, RPO_VobPathname& out) const;

 protected:
  // The typed bodies' check: an object whose meta-type accepts refuses, or
  // cannot be read, empties the body with 1072 and prints the general row
  // refused_row (with the meta-type's name) or unread_row.
  void require_metatype(GCL_Status& st, bool (*accepts)(vob_mtype_t), int refused_row,
                        int unread_row);
};

#endif
