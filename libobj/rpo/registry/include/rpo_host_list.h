// RPO_HostList: a list of host handles.
#ifndef VELO_RPO_HOST_LIST_H
#define VELO_RPO_HOST_LIST_H

#include "rpo_host.h"
#include "rpo_list_base.h"

// Names the list template as instantiated elsewhere, so including code need not build its own, and
// adds a chunk constructor.
extern template class VELORPO_API RPO_ListBase<RPO_Host>;

class VELORPO_API RPO_HostList : public RPO_ListBase<RPO_Host> {
 public:
  explicit RPO_HostList(int chunk) : RPO_ListBase<RPO_Host>(chunk) {}
};

#endif
