#include "rpo_hyperlink_type.h"

template class RPO_TypeFamily<RPO_HyperlinkTypeRep>;
