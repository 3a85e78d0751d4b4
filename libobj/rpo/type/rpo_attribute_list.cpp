// RPO_AttributeList: attributes by value; types compare as handles.
#include "rpo_attribute_list.h"

template class KT_TDynamicCollection<RPO_Attribute, KT_CUnmanaged>;

RPO_AttributeList::~RPO_AttributeList() {}

int RPO_AttributeList::FindType(const RPO_Attribute& attribute) const {
  for (unsigned i = 0; i < Length(); ++i)
    if (static_cast<const GCL_HandleBase&>(attribute.m_type) == (*this)[i].m_type) return int(i);
  return -1;
}
