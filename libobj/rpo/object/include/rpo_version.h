// RPO_Version: handle of a version of an element (VOB_MTYPE_VERSION,
// _DERIVED_OBJECT_VERSION and _DIRECTORY_VERSION).
#ifndef VELO_RPO_VERSION_H
#define VELO_RPO_VERSION_H

#include "rpo_file_sys_obj.h"
#include "rpo_version_rep.h"

class VELORPO_API RPO_Version : public RPO_FileSysObj {
 public:
  // Over the shared null version body.
  RPO_Version();
  explicit RPO_Version(RPO_VobObjectRep* rep) : RPO_FileSysObj(rep) {}
  // The other's body when it is a version body, else no body at all.
  explicit RPO_Version(const RPO_VobObject& other);
  // The new body stays whatever the status.
  RPO_Version(GCL_Status& st, const RPO_Element& element, const GCL_String& id);
  RPO_Version(GCL_Status& st, const RPO_ObjSelector& selector, bool snapshot);
  RPO_Version(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  ~RPO_Version() {}

  RPO_VersionRep* body() { return static_cast<RPO_VersionRep*>(m_body); }
  const RPO_VersionRep* body() const { return static_cast<const RPO_VersionRep*>(m_body); }
  void find_merge(GCL_Status& st, RPO_Version& other, RPO_Hyperlink& out) const {
    body()->find_merge(st, other, out);
  }

  void predecessor(GCL_Status& st, RPO_Version& out) const { body()->predecessor(st, out); }
  void element(GCL_Status& st, RPO_Element& out) const { body()->element(st, out); }
  void branch(GCL_Status& st, RPO_Branch& out) const { body()->branch(st, out); }
  void id_string(GCL_Status& st, GCL_String& out) const { body()->id_string(st, out); }
  // The label types attached to the version, in place of what out held: at
  // most count of them; a negative count (-1) gives all, and 0 none. On a
  // failure out keeps what was appended so far.
  void labels(GCL_Status& st, RPO_LabelTypeList& out, int count) const {
    body()->labels(st, out, count);
  }
  void label(GCL_Status& st, const RPO_LabelType& type, const GCL_String& comment, bool move) {
    body()->label(st, type, comment, move);
  }
  void remove_label(GCL_Status& st, const RPO_LabelType& type, const GCL_String& comment) {
    body()->remove_label(st, type, comment);
  }
  bool is_checkedout(GCL_Status& st) const { return body()->is_checkedout(st); }
  void checkout(GCL_Status& st, const GCL_String& comment, bool first, bool second) {
    body()->checkout(st, comment, first, second);
  }
  void checkout_to_view(GCL_Status& st, const RPO_ViewTag& view, const GCL_String& comment,
                        bool first, bool second) {
    body()->checkout_to_view(st, view, comment, first, second);
  }
  void update(GCL_Status& st, const RPO_Update& update, const GCL_String& comment) {
    body()->update(st, update, comment);
  }
  void file_mode(GCL_Status& st, unsigned int& mode) const { body()->file_mode(st, mode); }
  void set_file_mode(GCL_Status& st, const unsigned int& mode, const GCL_String& comment) {
    body()->set_file_mode(st, mode, comment);
  }

  // The version of element that view selects.
  static void version_in_view(GCL_Status& st, const RPO_Element& element, const RPO_ViewTag& view,
                              RPO_Version& out, bool flag);
};

#endif
