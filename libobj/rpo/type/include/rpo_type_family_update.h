// RPO_TypeFamilyUpdate<N>: what the change records of the typed families
// share: the type-object record, then the family's own change mask.
// IsA is N; IsKindOf, Changed and Redefined answer for N and the own mask,
// else as the type-object record. A family record made from another record
// keeps only its type-object part unless the other is of the same family,
// which the family's own converting constructor copies (same_family).
#ifndef VELO_RPO_TYPE_FAMILY_UPDATE_H
#define VELO_RPO_TYPE_FAMILY_UPDATE_H

#include "rpo_type_obj_update.h"

template <RPO_Update::UpdateType N>
class RPO_TypeFamilyUpdate : public RPO_TypeObjUpdate {
 public:
  UpdateType IsA() const override { return N; }
  bool IsKindOf(UpdateType type) const override {
    return type == N || RPO_TypeObjUpdate::IsKindOf(type);
  }
  bool Changed() const override { return m_own_change_mask != 0 || RPO_TypeObjUpdate::Changed(); }
  bool Redefined() const override {
    return m_own_change_mask != 0 || RPO_TypeObjUpdate::Redefined();
  }

  uint32_t m_own_change_mask = 0;

 protected:
  RPO_TypeFamilyUpdate() {}
  explicit RPO_TypeFamilyUpdate(const RPO_Update& other) : RPO_TypeObjUpdate(other) {}
  RPO_TypeFamilyUpdate(const RPO_TypeFamilyUpdate& other) = default;
  RPO_TypeFamilyUpdate& operator=(const RPO_TypeFamilyUpdate& other) = default;

  // The other record as one of the family D, or null.
  template <class D>
  static const D* same_family(const RPO_Update& other) {
    return other.IsKindOf(N) ? dynamic_cast<const D*>(&other) : nullptr;
  }
};

#endif
