// GCL_OSUserList: a dynamic collection of users.
#ifndef VELO_GCL_OS_USER_LIST_H
#define VELO_GCL_OS_USER_LIST_H

#include "velogcl_export.h"

#include "gcl_os_user.h"
#include "kt_cunmanaged.h"
#include "kt_tcollection.h"

// Binds the dynamic collection template to GCL_OSUser and shares one static empty list, nil. The
// extern declarations leave the template code to a single explicit instantiation, which must exist
// for users to link.
extern template class VELO_GCL_EXPORT KT_TDynamicCollection<GCL_OSUser, KT_CUnmanaged>;
extern template class VELO_GCL_EXPORT KT_TCollectionActiveIterator<GCL_OSUser>;

class VELO_GCL_EXPORT GCL_OSUserList : public KT_TDynamicCollection<GCL_OSUser, KT_CUnmanaged> {
  typedef KT_TDynamicCollection<GCL_OSUser, KT_CUnmanaged> Base;

 public:
  // Explicit, so an int is never silently converted to a list.
  explicit GCL_OSUserList(int chunk) : Base(KT_TChunkFromInt(chunk)) {}
  GCL_OSUserList(const GCL_OSUserList& other) : Base(other) {}
  ~GCL_OSUserList() override {}

  // Takes any collection of users, not just this class.
  GCL_OSUserList& operator=(const KT_TCollection<GCL_OSUser>& other) override {
    Base::operator=(other);
    return *this;
  }
  GCL_OSUserList& operator=(const Base& other) override {
    Base::operator=(other);
    return *this;
  }
  virtual GCL_OSUserList& operator=(const GCL_OSUserList& other) {
    Base::operator=(other);
    return *this;
  }

  // An empty list of chunk size 32.
  static GCL_OSUserList nil;
};

#endif
