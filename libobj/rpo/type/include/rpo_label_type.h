// RPO_LabelType: handle of label types.
#ifndef VELO_RPO_LABEL_TYPE_H
#define VELO_RPO_LABEL_TYPE_H

#include "rpo_label_type_rep.h"
#include "rpo_type_family.h"

// Gives label types a typed handle that adds nothing to the family template, from which it
// inherits its constructors and body access.
extern template class VELORPO_API RPO_TypeFamily<RPO_LabelTypeRep>;

class VELORPO_API RPO_LabelType : public RPO_TypeFamily<RPO_LabelTypeRep> {
 public:
  using RPO_TypeFamily<RPO_LabelTypeRep>::RPO_TypeFamily;
  ~RPO_LabelType() {}
};

#endif
