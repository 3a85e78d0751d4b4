// GCL_IntegerList: a dynamic collection of integers.
#ifndef VELO_GCL_INTEGER_LIST_H
#define VELO_GCL_INTEGER_LIST_H

#include "velogcl_export.h"

#include "tmpl_gcl_collections.h"

// Binds the dynamic collection template to int; storage stays with the base.
class VELO_GCL_EXPORT GCL_IntegerList : public KT_TDynamicCollection<int, KT_CUnmanaged> {
  typedef KT_TDynamicCollection<int, KT_CUnmanaged> Base;

 public:
  explicit GCL_IntegerList(int chunk) : Base(KT_TChunkFromInt(chunk)) {}
  GCL_IntegerList(const GCL_IntegerList& other) : Base(other) {}
  ~GCL_IntegerList() override {}

  // Hides the base's assignment operators, so a plain Base object cannot be assigned directly.
  GCL_IntegerList& operator=(const GCL_IntegerList& other) {
    Base::operator=(other);
    return *this;
  }
};

#endif
