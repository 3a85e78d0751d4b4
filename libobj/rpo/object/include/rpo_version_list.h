// RPO_VersionList: a list of version handles, and the version cursor.
#ifndef VELO_RPO_VERSION_LIST_H
#define VELO_RPO_VERSION_LIST_H

#include "gcl_simple_cursor.h"
#include "rpo_list_base.h"
#include "rpo_version.h"

// Code including this header links to list and cursor instantiations made elsewhere; the list
// class adds to its base only a constructor that passes on the chunk.
extern template class VELORPO_API RPO_ListBase<RPO_Version>;
extern template class VELORPO_API GCL_Cursor<RPO_Version>;
extern template class VELORPO_API GCL_SimpleCursor<RPO_Version>;

class VELORPO_API RPO_VersionList : public RPO_ListBase<RPO_Version> {
 public:
  explicit RPO_VersionList(int chunk) : RPO_ListBase<RPO_Version>(chunk) {}
};

#endif
