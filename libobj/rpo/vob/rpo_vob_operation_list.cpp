// RPO_VobOperationList::nil, the shared empty operation list.
#include "rpo_vob_operation_list.h"

RPO_VobOperationList RPO_VobOperationList::nil(32);
