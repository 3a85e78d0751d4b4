// RPO_HyperlinkTypeUpdate: the change record of hyperlink types: the
// type-object values, then the occurs of each end and the attribute types.
// The type-object record's single occurs is never sent for a hyperlink type.
#ifndef VELO_RPO_HYPERLINK_TYPE_UPDATE_H
#define VELO_RPO_HYPERLINK_TYPE_UPDATE_H

#include "rpo_attribute_type_list.h"
#include "rpo_type_family_update.h"

extern template class VELORPO_API RPO_TypeFamilyUpdate<RPO_Update::HyperlinkTypeUpdate>;

class VELORPO_API RPO_HyperlinkTypeUpdate
    : public RPO_TypeFamilyUpdate<RPO_Update::HyperlinkTypeUpdate> {
 public:
  enum { FromOccursSet = 1, ToOccursSet = 2, AttributeTypesSet = 4 };

  RPO_HyperlinkTypeUpdate();
  // The type-object part of other; the own values too when other is a
  // hyperlink-type record.
  explicit RPO_HyperlinkTypeUpdate(const RPO_Update& other);
  RPO_HyperlinkTypeUpdate(const RPO_HyperlinkTypeUpdate& other);
  ~RPO_HyperlinkTypeUpdate() override;

  void SetFromOccurs(vob_occurs_t occurs);
  void SetToOccurs(vob_occurs_t occurs);
  void SetAttributeTypes(const RPO_AttributeTypeList& types);

  vob_occurs_t m_from_occurs = 0;
  vob_occurs_t m_to_occurs = 0;
  RPO_AttributeTypeList m_attribute_types{32};

 private:
  RPO_HyperlinkTypeUpdate& operator=(const RPO_HyperlinkTypeUpdate&) = delete;
};

#endif
