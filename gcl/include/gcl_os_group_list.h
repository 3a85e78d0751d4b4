// GCL_OSGroupList: a dynamic collection of groups.
#ifndef VELO_GCL_OS_GROUP_LIST_H
#define VELO_GCL_OS_GROUP_LIST_H

#include "velogcl_export.h"

#include "gcl_os_group.h"
#include "kt_cunmanaged.h"
#include "kt_tcollection.h"

// Binds the dynamic collection template to GCL_OSGroup, with all state kept in the base. The
// extern declarations stop including units from instantiating these templates implicitly, so the
// library must instantiate them explicitly once.
extern template class VELO_GCL_EXPORT KT_TDynamicCollection<GCL_OSGroup, KT_CUnmanaged>;
extern template class VELO_GCL_EXPORT KT_TCollectionActiveIterator<GCL_OSGroup>;

class VELO_GCL_EXPORT GCL_OSGroupList : public KT_TDynamicCollection<GCL_OSGroup, KT_CUnmanaged> {
  typedef KT_TDynamicCollection<GCL_OSGroup, KT_CUnmanaged> Base;

 public:
  explicit GCL_OSGroupList(int chunk) : Base(KT_TChunkFromInt(chunk)) {}
  GCL_OSGroupList(const GCL_OSGroupList& other) : Base(other) {}
  ~GCL_OSGroupList() override {}

  GCL_OSGroupList& operator=(const KT_TCollection<GCL_OSGroup>& other) override {
    Base::operator=(other);
    return *this;
  }
  GCL_OSGroupList& operator=(const Base& other) override {
    Base::operator=(other);
    return *this;
  }
  // A new virtual, not an override; other converts to Base in preference to the more distant
  // KT_TCollection.
  virtual GCL_OSGroupList& operator=(const GCL_OSGroupList& other) {
    Base::operator=(other);
    return *this;
  }
};

#endif
