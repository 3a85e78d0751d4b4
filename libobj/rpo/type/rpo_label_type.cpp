// RPO_LabelType: the handle.
#include "rpo_label_type.h"

RPO_LabelType::RPO_LabelType(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_NamedObj(new RPO_LabelTypeRep(st, vob, dbid)) {}
