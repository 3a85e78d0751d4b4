// RPO_LabelTypeUpdate: the change record of label types: the type-object
// values only. Its own change mask stays 0, so it answers as the type-object record.
#ifndef VELO_RPO_LABEL_TYPE_UPDATE_H
#define VELO_RPO_LABEL_TYPE_UPDATE_H

#include "rpo_type_family_update.h"

extern template class VELORPO_API RPO_TypeFamilyUpdate<RPO_Update::LabelTypeUpdate>;

class VELORPO_API RPO_LabelTypeUpdate : public RPO_TypeFamilyUpdate<RPO_Update::LabelTypeUpdate> {
 public:
  RPO_LabelTypeUpdate();
  // The type-object part of other; the own mask stays 0 whatever other is.
  explicit RPO_LabelTypeUpdate(const RPO_Update& other);
  ~RPO_LabelTypeUpdate() override;
};

#endif
