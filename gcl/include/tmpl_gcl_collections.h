// The container instances that libvelogcl generates for both class
// libraries; users include this header so that they use these instances.
#ifndef VELO_TMPL_GCL_COLLECTIONS_H
#define VELO_TMPL_GCL_COLLECTIONS_H

#include "velogcl_export.h"

#include "gcl_handle_base.h"
#include "gcl_status.h"
#include "gcl_string.h"
#include "kt_cunmanaged.h"
#include "kt_tcollection.h"
#include "kt_tunbounded.h"

extern template class VELO_GCL_EXPORT KT_TDynamicCollection<GCL_HandleBase, KT_CUnmanaged>;
extern template class VELO_GCL_EXPORT KT_TCollectionActiveIterator<GCL_HandleBase>;
extern template class VELO_GCL_EXPORT KT_TDynamicCollection<GCL_Status, KT_CUnmanaged>;
extern template class VELO_GCL_EXPORT KT_TCollectionActiveIterator<GCL_Status>;
extern template class VELO_GCL_EXPORT KT_TDynamicCollection<int, KT_CUnmanaged>;
extern template class VELO_GCL_EXPORT KT_TCollectionActiveIterator<int>;
extern template class VELO_GCL_EXPORT KT_TUnboundedStack<GCL_String, KT_CUnmanaged>;
extern template class VELO_GCL_EXPORT KT_TStackActiveIterator<GCL_String>;

#endif
