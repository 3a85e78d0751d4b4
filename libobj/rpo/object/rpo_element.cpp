// RPO_Element: the handle.
#include "rpo_element.h"

RPO_Element::RPO_Element(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObj(new RPO_ElementRep(st, vob, dbid)) {}
