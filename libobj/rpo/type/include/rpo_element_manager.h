// RPO_ElementManager: lists, creates and deletes the element types (meta-type
// 13) of one VOB; the VOB body makes it when the VOB is opened.
#ifndef VELO_RPO_ELEMENT_MANAGER_H
#define VELO_RPO_ELEMENT_MANAGER_H

#include "rpo_element_type_list.h"
#include "rpo_per_vob_manager.h"
#include "rpo_obj_selector.h"

class VELORPO_API RPO_ElementManager : public RPO_PerVobManager {
 public:
  // A null VOB.
  RPO_ElementManager() {}
  // Keeps a counted copy of vob; status ok.
  RPO_ElementManager(GCL_Status& st, const RPO_Vob& vob) : RPO_PerVobManager(st, vob) {}
  ~RPO_ElementManager() {}

  bool is_null() const;

  // Every element type (obsolete ones only when all is set) in out, emptied
  // first; on failure out keeps what was listed before it.
  void element_types(GCL_Status& st, RPO_ElementTypeList& out, bool all) const;
  // Selector, type-manager name, supertype dbid, globalness, ptime flag.
  void create_element_type(GCL_Status& st, const RPO_ObjSelector& selector,
                           const GCL_String& type_manager, const unsigned int& supertype,
                           vob_globalness_t globalness, bool ptime, const GCL_String& comment,
                           RPO_ElementType& out);
  // Deletes the type in its own VOB.
  void delete_element_type(GCL_Status& st, const RPO_ElementType& type, bool force,
                       const GCL_String& comment);

 private:
  friend class RPO_VobRep;
  explicit RPO_ElementManager(RPO_VobRep* owner) : RPO_PerVobManager(owner) {}
};

#endif
