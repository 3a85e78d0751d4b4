// RPO_VobOperationList: a list of VOB operation codes, with an empty list
// nil shared by the whole process.
#ifndef VELO_RPO_VOB_OPERATION_LIST_H
#define VELO_RPO_VOB_OPERATION_LIST_H

#include "tmpl_gcl_collections.h"  // the collection of int libvelogcl exports
#include "velorpo_export.h"
#include "vob.h"

class VELORPO_API RPO_VobOperationList : public KT_TDynamicCollection<vob_op_t, KT_CUnmanaged> {
  typedef KT_TDynamicCollection<vob_op_t, KT_CUnmanaged> Base;

 public:
  explicit RPO_VobOperationList(int chunk) : Base(unsigned(chunk)) {}
  RPO_VobOperationList(const RPO_VobOperationList& other) : Base(other) {}
  ~RPO_VobOperationList() override {}
  RPO_VobOperationList& operator=(const KT_TCollection<vob_op_t>& other) override {
    Base::operator=(other);
    return *this;
  }
  RPO_VobOperationList& operator=(const Base& other) override {
    Base::operator=(other);
    return *this;
  }
  RPO_VobOperationList& operator=(const RPO_VobOperationList& other) {
    Base::operator=(other);
    return *this;
  }

  static RPO_VobOperationList nil;
};

#endif
