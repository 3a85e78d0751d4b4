// RPO_VersionRep: the body of a version of an element
// (VOB_MTYPE_DIRECTORY_VERSION, _DERIVED_OBJECT_VERSION and _VERSION, the last
// a checked-out version): where it comes from, its labels, its checkout and the
// version a view selects.
#ifndef VELO_RPO_VERSION_REP_H
#define VELO_RPO_VERSION_REP_H

#include "rpo_file_sys_obj_rep.h"

class RPO_Branch;
class RPO_Element;
class RPO_Hyperlink;
class RPO_LabelType;
class RPO_LabelTypeList;
class RPO_Version;

class VELORPO_API RPO_VersionRep : public RPO_FileSysObjRep {
 public:
  RPO_VersionRep();
  // Tests the meta-type only when st is ok on entry: a wrong one gives
  // RPO_E_WRONG_KIND and a null body, an unreadable one keeps the body bound.
  RPO_VersionRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  // The version the id string names (no meta-type test).
  RPO_VersionRep(GCL_Status& st, const RPO_Element& element, const GCL_String& id);
  // snapshot: look a pathname up in a snapshot view.
  RPO_VersionRep(GCL_Status& st, const RPO_ObjSelector& selector, bool snapshot);
  ~RPO_VersionRep() override;

  void init(GCL_Status& st, const RPO_ObjSelector& selector, bool snapshot);

  // The merge hyperlink between this version and other; the null hyperlink
  // with the library's code when there is none.
  void find_merge(GCL_Status& st, const RPO_Version& other, RPO_Hyperlink& out) const;

  void predecessor(GCL_Status& st, RPO_Version& out) const;
  void element(GCL_Status& st, RPO_Element& out) const;
  void branch(GCL_Status& st, RPO_Branch& out) const;
  void id_string(GCL_Status& st, GCL_String& out) const;
  // At most count label types; a negative count means all.
  void labels(GCL_Status& st, RPO_LabelTypeList& out, int count) const;
  void label(GCL_Status& st, const RPO_LabelType& type, const GCL_String& comment, bool move);
  void remove_label(GCL_Status& st, const RPO_LabelType& type, const GCL_String& comment);
  bool is_checkedout(GCL_Status& st) const;
  void checkout(GCL_Status& st, const GCL_String& comment, bool first, bool second);
  void checkout_to_view(GCL_Status& st, const RPO_ViewTag& view, const GCL_String& comment,
                        bool first, bool second);

  void update(GCL_Status& st, const RPO_Update& update, const GCL_String& comment) override;
  // VOB_EVKIND_CHECKOUT for a checked-out version, else the creation.
  vob_evkind_t comment_event_type() const override;
  // A version has no mode of its own here: nothing changes.
  void file_mode(GCL_Status& st, unsigned int& mode) const override;
  void set_file_mode(GCL_Status& st, const unsigned int& mode, const GCL_String& comment) override;

  static RPO_VersionRep* null_instance();

 private:
  static RPO_VersionRep* m_null_instance;
};

#endif
