// RPO_ObjectId: the 16-byte identifier of an object inside a VOB, held by
// value; it shares its layout with RPO_Uuid.
#ifndef VELO_RPO_OBJECT_ID_H
#define VELO_RPO_OBJECT_ID_H

#include <cstdint>

#include "gcl_status.h"
#include "gcl_string.h"
#include "rpo_uuid.h"
#include "tbs.h"
#include "velorpo_export.h"

class VELORPO_API RPO_ObjectId {
 public:
  RPO_ObjectId();
  RPO_ObjectId(const tbs_oid_s& id);
  RPO_ObjectId(const RPO_Uuid& id);
  // Parses the standard text form, then the second one: status 0, or
  // RPO_E_FAILED with a message and a null value.
  RPO_ObjectId(GCL_Status& st, const GCL_String& text);

  RPO_Uuid uuid() const;
  // Fills a null id with a fresh value (status: the generator's answer, the
  // value untouched on failure); an id that has a value stays, status
  // RPO_E_HAS_VALUE.
  void new_value(GCL_Status& st);

  bool is_null() const;
  bool operator==(const RPO_ObjectId& other) const;
  bool operator!=(const RPO_ObjectId& other) const { return !(*this == other); }
  bool operator<(const RPO_ObjectId& other) const;
  bool operator>(const RPO_ObjectId& other) const { return other < *this; }
  bool operator<=(const RPO_ObjectId& other) const { return !(other < *this); }
  bool operator>=(const RPO_ObjectId& other) const { return !(*this < other); }

  GCL_String str() const;
  GCL_String dstr() const;
  uint32_t hash() const;

  const tbs_oid_s& value() const { return m_id; }

 private:
  tbs_oid_s m_id;
};

static_assert(sizeof(RPO_ObjectId) == 16, "RPO_ObjectId is exactly the 16 bytes");

#endif
