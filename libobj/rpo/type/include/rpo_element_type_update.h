// RPO_ElementTypeUpdate: the change record of element types: the
// type-object values, then supertype, type manager, ptime and merge type,
// each with its bit in the own change mask.
#ifndef VELO_RPO_ELEMENT_TYPE_UPDATE_H
#define VELO_RPO_ELEMENT_TYPE_UPDATE_H

#include "gcl_string.h"
#include "rpo_type_family_update.h"

extern template class VELORPO_API RPO_TypeFamilyUpdate<RPO_Update::ElementTypeUpdate>;

class VELORPO_API RPO_ElementTypeUpdate
    : public RPO_TypeFamilyUpdate<RPO_Update::ElementTypeUpdate> {
 public:
  enum { SupertypeSet = 1, TypeManagerSet = 2, PtimeSet = 4, MergeTypeSet = 8 };

  RPO_ElementTypeUpdate();
  // The type-object part of other; the element-type values and the own mask
  // only from an element-type record.
  explicit RPO_ElementTypeUpdate(const RPO_Update& other);
  RPO_ElementTypeUpdate(const RPO_ElementTypeUpdate& other) = default;
  RPO_ElementTypeUpdate& operator=(const RPO_ElementTypeUpdate& other) = default;
  ~RPO_ElementTypeUpdate() override;

  void SetSupertype(const unsigned int& dbid);
  // An empty name redefines the type to inherit its manager.
  void SetTypeManager(const GCL_String& name);
  void SetPtime(bool ptime);
  void SetMergeType(vob_mergetype_s merge);

  unsigned int m_supertype;
  GCL_String m_type_manager;
  bool m_ptime;
  vob_mergetype_s m_mergetype;
};

#endif
