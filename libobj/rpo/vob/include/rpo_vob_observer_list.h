// RPO_VobObserverList: the addresses of the observers of all VOBs, in
// attachment order; it owns none of them.
#ifndef VELO_RPO_VOB_OBSERVER_LIST_H
#define VELO_RPO_VOB_OBSERVER_LIST_H

#include "kt_cunmanaged.h"
#include "kt_tcollection.h"
#include "rpo_vob_observer.h"

// Collects bare observer pointers in a dynamic collection whose chunk size the constructor takes.
// Nothing here deletes an observer, so whoever attaches one must keep it alive for as long as its
// address is listed.
class VELORPO_API RPO_VobObserverList
    : public KT_TDynamicCollection<const RPO_VobObserver*, KT_CUnmanaged> {
  typedef KT_TDynamicCollection<const RPO_VobObserver*, KT_CUnmanaged> Base;

 public:
  explicit RPO_VobObserverList(int chunk) : Base(unsigned(chunk)) {}
  ~RPO_VobObserverList() override {}
  // Overriding the base's virtual assignment makes it return this type, even when the source is a
  // plain collection.
  RPO_VobObserverList& operator=(const KT_TCollection<const RPO_VobObserver*>& other) override {
    Base::operator=(other);
    return *this;
  }
  RPO_VobObserverList& operator=(const Base& other) override {
    Base::operator=(other);
    return *this;
  }
  RPO_VobObserverList& operator=(const RPO_VobObserverList& other) {
    Base::operator=(other);
    return *this;
  }
};

#endif
