// RPO_BranchTypeRep: the body of branch types (VOB_MTYPE_BRANCH_TYPE).
#ifndef VELO_RPO_BRANCH_TYPE_REP_H
#define VELO_RPO_BRANCH_TYPE_REP_H

#include "rpo_branch_type_update.h"
#include "rpo_type_family_rep.h"

class RPO_BranchTypeRep;
extern template class VELORPO_API
    RPO_TypeFamilyRep<RPO_BranchTypeRep, RPO_BranchTypeUpdate, VOB_MTYPE_BRANCH_TYPE, true>;

class VELORPO_API RPO_BranchTypeRep
    : public RPO_TypeFamilyRep<RPO_BranchTypeRep, RPO_BranchTypeUpdate, VOB_MTYPE_BRANCH_TYPE,
                               true> {
 public:
  static constexpr const char* kTitle = "Branch Type";

  // (), (status, VOB, dbid), (status, selector), (status, selector, VOB).
  using RPO_TypeFamilyRep::RPO_TypeFamilyRep;

  // Sends occurs (read back when unset) and globalness (VOB_GLOBALNESS_AS_IS
  // when unset); the master kind is neither read nor sent.
  void redefine(GCL_Status& st, const RPO_BranchTypeUpdate& record, const GCL_String& comment);

  static RPO_BranchTypeRep* null_instance();

 private:
  static RPO_BranchTypeRep* m_null_instance;
};

#endif
