// RPO_LabelTypeRep: the body of label types (VOB_MTYPE_LABEL_TYPE).
#ifndef VELO_RPO_LABEL_TYPE_REP_H
#define VELO_RPO_LABEL_TYPE_REP_H

#include "rpo_label_type_update.h"
#include "rpo_type_family_rep.h"

class RPO_LabelTypeRep;
extern template class VELORPO_API
    RPO_TypeFamilyRep<RPO_LabelTypeRep, RPO_LabelTypeUpdate, VOB_MTYPE_LABEL_TYPE, true>;

class VELORPO_API RPO_LabelTypeRep
    : public RPO_TypeFamilyRep<RPO_LabelTypeRep, RPO_LabelTypeUpdate, VOB_MTYPE_LABEL_TYPE, true> {
 public:
  static constexpr const char* kTitle = "Label Type";

  // (), (status, VOB, dbid), (status, selector), (status, selector, VOB).
  using RPO_TypeFamilyRep::RPO_TypeFamilyRep;

  // Sends occurs, globalness and master kind: each unset one read back
  // from the type, an unset globalness sent as VOB_GLOBALNESS_AS_IS.
  void redefine(GCL_Status& st, const RPO_LabelTypeUpdate& record, const GCL_String& comment);

  static RPO_LabelTypeRep* null_instance();

 private:
  static RPO_LabelTypeRep* m_null_instance;
};

#endif
