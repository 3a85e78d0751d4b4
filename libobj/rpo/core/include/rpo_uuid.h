// RPO_Uuid: a 16-byte universally unique identifier held by value. Every
// decision about the bytes (order, hash, text forms, generation) is the
// base services' (tbs_).
#ifndef VELO_RPO_UUID_H
#define VELO_RPO_UUID_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "gcl_status.h"
#include "gcl_string.h"
#include "tbs.h"
#include "velorpo_export.h"

class VELORPO_API RPO_Uuid {
 public:
  // Tag of the constructor that generates a fresh value: callers write
  // RPO_Uuid(0), or RPO_Uuid(RPO_Uuid::ID_NEW). Only a literal 0 converts,
  // so no other number reads as a request for a fresh value.
  struct ID {
    constexpr ID(std::nullptr_t) {}  // NOLINT: the literal 0 converts here
  };
  static constexpr std::nullptr_t ID_NEW = nullptr;

  RPO_Uuid();
  RPO_Uuid(const tbs_uuid_s& id);
  // A fresh value; null when generation fails (nothing is reported).
  explicit RPO_Uuid(ID);
  // Parses the standard text form, then the second one: status 0, or
  // RPO_E_FAILED with a message and a null value.
  RPO_Uuid(GCL_Status& st, const GCL_String& text);

  // Generates into this value: the status is the generator's answer; a
  // failure leaves the value null.
  void new_value(GCL_Status& st);

  // Inline: the caches compare keys in their inner loops.
  bool is_null() const { return tbs_uuid_eq(&m_id, &TBS_UUID_NULL) != 0; }
  bool operator==(const RPO_Uuid& other) const { return tbs_uuid_eq(&m_id, &other.m_id) != 0; }
  bool operator!=(const RPO_Uuid& other) const { return !(*this == other); }
  bool operator<(const RPO_Uuid& other) const { return tbs_uuid_cmp(&m_id, &other.m_id) < 0; }
  // The other orders come from < alone.
  bool operator>(const RPO_Uuid& other) const { return other < *this; }
  bool operator<=(const RPO_Uuid& other) const { return !(other < *this); }
  bool operator>=(const RPO_Uuid& other) const { return !(*this < other); }

  GCL_String str() const;
  GCL_String dstr() const;
  uint32_t hash() const { return tbs_uuid_to_hash32(&m_id); }

  const tbs_uuid_s& value() const { return m_id; }

 private:
  tbs_uuid_s m_id;
};

static_assert(sizeof(RPO_Uuid) == 16, "RPO_Uuid is exactly the 16 bytes");

VELORPO_API std::ostream& operator<<(std::ostream& os, const RPO_Uuid& id);

#endif
