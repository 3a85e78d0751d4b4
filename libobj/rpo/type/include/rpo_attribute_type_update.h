// RPO_AttributeTypeUpdate: the change record of attribute types: the
// type-object values, then a new value definition with its own bit.
#ifndef VELO_RPO_ATTRIBUTE_TYPE_UPDATE_H
#define VELO_RPO_ATTRIBUTE_TYPE_UPDATE_H

#include "rpo_attribute_type_info.h"
#include "rpo_type_family_update.h"

extern template class VELORPO_API RPO_TypeFamilyUpdate<RPO_Update::AttributeTypeUpdate>;

class VELORPO_API RPO_AttributeTypeUpdate
    : public RPO_TypeFamilyUpdate<RPO_Update::AttributeTypeUpdate> {
 public:
  enum { InfoSet = 1 };

  RPO_AttributeTypeUpdate();
  // The type-object part of other; the definition and the own mask only
  // from an attribute-type record.
  explicit RPO_AttributeTypeUpdate(const RPO_Update& other);
  RPO_AttributeTypeUpdate(const RPO_AttributeTypeUpdate& other) = default;
  // The definition first, the one part whose copy can fail: a failure
  // leaves the record as it was.
  RPO_AttributeTypeUpdate& operator=(const RPO_AttributeTypeUpdate& other);
  ~RPO_AttributeTypeUpdate() override;

  void SetInfo(const RPO_AttributeTypeInfo& info);

  RPO_AttributeTypeInfo m_info;
};

#endif
