// RPO_LabelManager: lists, creates and deletes the label types (meta-type
// 20) of one VOB; the VOB body makes it when the VOB is opened.
#ifndef VELO_RPO_LABEL_MANAGER_H
#define VELO_RPO_LABEL_MANAGER_H

#include "rpo_label_type_list.h"
#include "rpo_per_vob_manager.h"
#include "rpo_obj_selector.h"

class VELORPO_API RPO_LabelManager : public RPO_PerVobManager {
 public:
  // A null VOB.
  RPO_LabelManager() {}
  // Keeps a counted copy of vob; status ok.
  RPO_LabelManager(GCL_Status& st, const RPO_Vob& vob) : RPO_PerVobManager(st, vob) {}
  ~RPO_LabelManager() {}

  bool is_null() const;

  // Every label type (obsolete ones only when all is set) in out, emptied
  // first; on failure out keeps what was listed before it.
  void label_types(GCL_Status& st, RPO_LabelTypeList& out, bool all) const;
  void create_label_type(GCL_Status& st, const RPO_ObjSelector& selector, vob_occurs_t occurs,
                         vob_globalness_t globalness, vob_master_kind_t master_kind,
                         const GCL_String& comment, RPO_LabelType& out);
  // Deletes the type in its own VOB.
  void delete_label_type(GCL_Status& st, const RPO_LabelType& type, bool force,
                       const GCL_String& comment);

 private:
  friend class RPO_VobRep;
  explicit RPO_LabelManager(RPO_VobRep* owner) : RPO_PerVobManager(owner) {}
};

#endif
