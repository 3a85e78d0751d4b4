// RPO_Element: the handle.
#include "rpo_element.h"

// Gives a handle its rep: the null instance, a new one, or another object's body if dynamic_cast
// finds it to be an RPO_ElementRep.
RPO_Element::RPO_Element() : RPO_FileSysObj(RPO_ElementRep::null_instance()) {}

RPO_Element::RPO_Element(const RPO_VobObject& other)
    : RPO_FileSysObj(dynamic_cast<RPO_ElementRep*>(other._xxx_body())) {}

RPO_Element::RPO_Element(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObj(new RPO_ElementRep(st, vob, dbid)) {}

RPO_Element::RPO_Element(GCL_Status& st, const RPO_ObjSelector& selector)
    : RPO_FileSysObj(new RPO_ElementRep(st, selector)) {}
