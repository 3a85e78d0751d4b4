// RPO_VobFilterList: a list of filter entries, with an empty list nil shared
// by the whole process.
#ifndef VELO_RPO_VOB_FILTER_LIST_H
#define VELO_RPO_VOB_FILTER_LIST_H

#include "kt_cunmanaged.h"
#include "kt_tcollection.h"
#include "rpo_vob_filter.h"

// Holds filter entries in a dynamic collection and adds no data of its own, so copying and
// assignment are left wholly to the base. Each assignment operator returns the derived type.
class VELORPO_API RPO_VobFilterList : public KT_TDynamicCollection<RPO_VobFilter, KT_CUnmanaged> {
  typedef KT_TDynamicCollection<RPO_VobFilter, KT_CUnmanaged> Base;

 public:
  // The chunk must not be negative: the cast would turn -1 into 4294967295 where unsigned has 32
  // bits.
  explicit RPO_VobFilterList(int chunk) : Base(unsigned(chunk)) {}
  RPO_VobFilterList(const RPO_VobFilterList& other) : Base(other) {}
  ~RPO_VobFilterList() override {}
  RPO_VobFilterList& operator=(const KT_TCollection<RPO_VobFilter>& other) override {
    Base::operator=(other);
    return *this;
  }
  RPO_VobFilterList& operator=(const Base& other) override {
    Base::operator=(other);
    return *this;
  }
  RPO_VobFilterList& operator=(const RPO_VobFilterList& other) {
    Base::operator=(other);
    return *this;
  }

  // Not const, so an entry added here would be seen by all users of nil; treat it as read-only.
  static RPO_VobFilterList nil;
};

#endif
