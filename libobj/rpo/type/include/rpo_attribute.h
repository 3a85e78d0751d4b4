// RPO_Attribute: a typed value attached to an object in a VOB: the
// attribute type and the value. Copies share the type's body and hold their
// own copy of the value.
#ifndef VELO_RPO_ATTRIBUTE_H
#define VELO_RPO_ATTRIBUTE_H

#include "rpo_attribute_type.h"
#include "rpo_value.h"
#include "velorpo_export.h"

class VELORPO_API RPO_Attribute {
 public:
  RPO_Attribute() = default;
  RPO_Attribute(const RPO_Attribute& other) = default;
  // The value first, the one part whose copy can fail: a failure leaves the
  // attribute as it was, never the other's type over its own value.
  RPO_Attribute& operator=(const RPO_Attribute& other) {
    m_value = other.m_value;
    m_type = other.m_type;
    return *this;
  }

  bool operator==(const RPO_Attribute& other) const {
    return static_cast<const GCL_HandleBase&>(m_type) == other.m_type && m_value == other.m_value;
  }
  bool operator!=(const RPO_Attribute& other) const {
    if (!(static_cast<const GCL_HandleBase&>(m_type) == other.m_type)) return true;
    return m_value != other.m_value;
  }

  RPO_AttributeType m_type;
  RPO_Value m_value;
};

#endif
