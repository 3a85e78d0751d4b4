// GCL_StringList: the list of strings both class libraries pass around.
#ifndef VELO_GCL_STRING_LIST_H
#define VELO_GCL_STRING_LIST_H

#include "velogcl_export.h"

#include "gcl_string.h"
#include "rpo_list_base.h"
#include "rpo_list_base_active_iterator.h"

extern template class VELO_GCL_EXPORT RPO_ListBase<GCL_String>;
extern template class VELO_GCL_EXPORT RPO_ListBaseActiveIterator<GCL_String>;

class VELO_GCL_EXPORT GCL_StringList : public RPO_ListBase<GCL_String> {
 public:
  explicit GCL_StringList(int chunk) : RPO_ListBase<GCL_String>(chunk) {}

  // An empty list of chunk size 32.
  static GCL_StringList nil;
};

typedef RPO_ListBaseActiveIterator<GCL_String> GCL_StringListIterator;

#endif
