// RPO_AttributeType: handle of attribute types.
#ifndef VELO_RPO_ATTRIBUTE_TYPE_H
#define VELO_RPO_ATTRIBUTE_TYPE_H

#include "rpo_attribute_type_rep.h"
#include "rpo_type_family.h"

// A thin handle that forwards to its body; the extern declaration leaves the family template's
// non-inline members to one explicit instantiation instead of one in each including source.
extern template class VELORPO_API RPO_TypeFamily<RPO_AttributeTypeRep>;

class VELORPO_API RPO_AttributeType : public RPO_TypeFamily<RPO_AttributeTypeRep> {
 public:
  using RPO_TypeFamily<RPO_AttributeTypeRep>::RPO_TypeFamily;
  ~RPO_AttributeType() {}

  // The body adds the definition to what info already holds, so parts left from an earlier read
  // can remain in it.
  void restrictions(GCL_Status& st, RPO_AttributeTypeInfo& info) const {
    body()->restrictions(st, info);
  }
};

#endif
