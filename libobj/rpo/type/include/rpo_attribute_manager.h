// RPO_AttributeManager: lists, creates and deletes the attribute types (meta-type
// 15) of one VOB; the VOB body makes it when the VOB is opened.
#ifndef VELO_RPO_ATTRIBUTE_MANAGER_H
#define VELO_RPO_ATTRIBUTE_MANAGER_H

#include "rpo_attribute_type_info.h"
#include "rpo_attribute_type_list.h"
#include "rpo_per_vob_manager.h"
#include "rpo_obj_selector.h"

class VELORPO_API RPO_AttributeManager : public RPO_PerVobManager {
 public:
  // A null VOB.
  RPO_AttributeManager() {}
  // Keeps a counted copy of vob; status ok.
  RPO_AttributeManager(GCL_Status& st, const RPO_Vob& vob) : RPO_PerVobManager(st, vob) {}
  ~RPO_AttributeManager() {}

  bool is_null() const;

  // Every attribute type (obsolete ones only when all is set) in out, emptied
  // first; on failure out keeps what was listed before it.
  void attribute_types(GCL_Status& st, RPO_AttributeTypeList& out, bool all) const;
  void create_attribute_type(GCL_Status& st, const RPO_ObjSelector& selector, vob_occurs_t occurs,
                             vob_globalness_t globalness, vob_master_kind_t master_kind,
                             const RPO_AttributeTypeInfo& info, const GCL_String& comment,
                             RPO_AttributeType& out);
  // Deletes the type in its own VOB.
  void delete_attribute_type(GCL_Status& st, const RPO_AttributeType& type, bool force,
                       const GCL_String& comment);

 private:
  friend class RPO_VobRep;
  explicit RPO_AttributeManager(RPO_VobRep* owner) : RPO_PerVobManager(owner) {}
};

#endif
