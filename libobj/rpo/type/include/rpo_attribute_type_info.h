// RPO_AttributeTypeInfo: the value definition of an attribute type (kind,
// optional default and bounds with their or-equal flags, allowed values), in
// text form, and its conversion to and from the VOB library's record.
#ifndef VELO_RPO_ATTRIBUTE_TYPE_INFO_H
#define VELO_RPO_ATTRIBUTE_TYPE_INFO_H

#include "gcl_status.h"
#include "gcl_string.h"
#include "gcl_string_list.h"
#include "stg.h"
#include "velorpo_export.h"
#include "vob_attr.h"

class VELORPO_API RPO_AttributeTypeInfo {
 public:
  // Null texts leave the value absent; the kind is kept as given.
  RPO_AttributeTypeInfo(int kind, const char* default_value, const char* greater_than,
                        bool greater_or_equal, const char* less_than, bool less_or_equal,
                        const GCL_StringList& enum_values);
  RPO_AttributeTypeInfo(const RPO_AttributeTypeInfo& other);
  virtual ~RPO_AttributeTypeInfo();

  RPO_AttributeTypeInfo& operator=(const RPO_AttributeTypeInfo& other);
  // Adds to what is held: absent parts of the record leave ours alone and
  // its enumeration goes in front of ours, reversed.
  RPO_AttributeTypeInfo& operator=(const vob_attype_vinfo_s& record);
  bool operator==(const RPO_AttributeTypeInfo& other) const;
  bool operator!=(const RPO_AttributeTypeInfo& other) const { return !(*this == other); }

  // Kinds outside 0 to 5 are ignored.
  void SetType(int kind);
  void SetDefault(const char* text);
  void SetGreaterThan(const char* text, bool or_equal);
  void SetLessThan(const char* text, bool or_equal);
  // Each value's text goes to the front of the enumeration.
  void SetEnumValues(int count, vob_value_s* values);

  // 1 "integer" to 5 "opaque"; null for any other kind.
  static const char* TypeToString(int kind);

  // The record for the VOB library, its blocks in area; the caller frees it
  // with vob_attype_free_vinfo. The or-equal flags go out as exclusive flags.
  void GetInfo(GCL_Status& st, vob_attype_vinfo_s& record, stg_area_t& area) const;

  int kind() const { return m_kind; }
  const GCL_String* default_value() const { return m_default; }
  const GCL_String* greater_than() const { return m_greater_than; }
  const GCL_String* less_than() const { return m_less_than; }
  bool greater_or_equal() const { return m_greater_or_equal; }
  bool less_or_equal() const { return m_less_or_equal; }
  const GCL_StringList& enum_values() const { return m_enum_values; }

 private:
  void clear_data();
  void copy_data(const RPO_AttributeTypeInfo& other);
  void copy_data(const vob_attype_vinfo_s& record);

  int m_kind;
  GCL_String* m_default;
  GCL_String* m_greater_than;
  GCL_String* m_less_than;
  bool m_less_or_equal;
  bool m_greater_or_equal;
  GCL_StringList m_enum_values;
};

#endif
