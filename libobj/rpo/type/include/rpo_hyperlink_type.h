// RPO_HyperlinkType: handle of hyperlink types.
#ifndef VELO_RPO_HYPERLINK_TYPE_H
#define VELO_RPO_HYPERLINK_TYPE_H

#include "rpo_hyperlink_type_rep.h"
#include "rpo_type_family.h"

// Gives hyperlink types a typed handle: construction and body access come from the family
// template, whose members including files link to, not instantiate.
extern template class VELORPO_API RPO_TypeFamily<RPO_HyperlinkTypeRep>;

class VELORPO_API RPO_HyperlinkType : public RPO_TypeFamily<RPO_HyperlinkTypeRep> {
 public:
  using RPO_TypeFamily<RPO_HyperlinkTypeRep>::RPO_TypeFamily;
  ~RPO_HyperlinkType() {}
};

#endif
