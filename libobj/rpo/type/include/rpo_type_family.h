// RPO_TypeFamily<Rep>: what the handles of the typed families share: body()
// as the family's body, update through its virtual update, and the
// constructors, each keeping its new body whatever the status. A handle
// made from another object handle shares its body only when that is a body
// of the family, and otherwise has no body at all.
#ifndef VELO_RPO_TYPE_FAMILY_H
#define VELO_RPO_TYPE_FAMILY_H

#include "rpo_type_obj.h"

template <class Rep>
class RPO_TypeFamily : public RPO_TypeObj {
 public:
  RPO_TypeFamily() : RPO_TypeObj(Rep::null_instance()) {}
  RPO_TypeFamily(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
      : RPO_TypeObj(new Rep(st, vob, dbid)) {}
  RPO_TypeFamily(GCL_Status& st, const RPO_ObjSelector& selector, const RPO_Vob& vob)
      : RPO_TypeObj(new Rep(st, selector, vob)) {}
  RPO_TypeFamily(GCL_Status& st, const RPO_ObjSelector& selector)
      : RPO_TypeObj(new Rep(st, selector)) {}
  explicit RPO_TypeFamily(const RPO_VobObject& other)
      : RPO_TypeObj(dynamic_cast<Rep*>(other._xxx_body())) {}

  Rep* body() { return static_cast<Rep*>(m_body); }
  const Rep* body() const { return static_cast<const Rep*>(m_body); }
  void update(GCL_Status& st, const RPO_Update& update, const GCL_String& comment) {
    body()->update(st, update, comment);
  }
};

#endif
