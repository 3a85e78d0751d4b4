// RPO_VobFilterList::nil, the shared empty filter list.
#include "rpo_vob_filter_list.h"

RPO_VobFilterList RPO_VobFilterList::nil(32);
