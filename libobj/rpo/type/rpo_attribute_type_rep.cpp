/*
 * Reads an attribute type's value restrictions from the VOB, prints them and redefines the type
 * from a change record. The restrictions method does the reading for both the print-out and the
 * redefinition, and it hands the result to the caller without keeping it in the body. The family
 * base drives the rest: its insert calls insert_own after the common lines, and its update calls
 * redefine before the VOB-object update. The library's redefine call takes a full definition, so
 * redefine completes a partial record with the type's current values first.
 */
#include "rpo_attribute_type_rep.h"

#include <ostream>

#include "gcl_imsg_redirect.h"
#include "rpo_event_info.h"
#include "rpo_null_instance.h"
#include "rpo_type_records.h"

// With Checked false, the constructor from a VOB and dbid does not test that the object is an
// attribute type.
template class RPO_TypeFamilyRep<RPO_AttributeTypeRep, RPO_AttributeTypeUpdate,
                                 VOB_MTYPE_ATTRIBUTE_TYPE, false>;

RPO_AttributeTypeRep* RPO_AttributeTypeRep::m_null_instance = nullptr;

namespace {

// The starting point for a read. Assigning a library record leaves fields missing from it
// untouched, so anything already held here would pass for the type's own restrictions.
RPO_AttributeTypeInfo empty_attribute_info() {
  return RPO_AttributeTypeInfo(0, nullptr, nullptr, false, nullptr, false, GCL_StringList::nil);
}

}  // namespace

RPO_AttributeTypeRep::RPO_AttributeTypeRep() {}

RPO_AttributeTypeRep::RPO_AttributeTypeRep(GCL_Status& st, const RPO_Vob& vob,
                                           const unsigned int& dbid)
    : RPO_TypeFamilyRep(st, vob, dbid) {}

RPO_AttributeTypeRep::RPO_AttributeTypeRep(GCL_Status& st, const RPO_ObjSelector& selector)
    : RPO_TypeFamilyRep(st, selector) {}

RPO_AttributeTypeRep::RPO_AttributeTypeRep(GCL_Status& st, const RPO_ObjSelector& selector,
                                           const RPO_Vob& vob)
    : RPO_TypeFamilyRep(st, selector, vob) {}

RPO_AttributeTypeRep::~RPO_AttributeTypeRep() {}

void RPO_AttributeTypeRep::restrictions(GCL_Status& st, RPO_AttributeTypeInfo& info) const {
  GCL_ImsgRedirect redirect(st);
  vob_attype_vinfo_s record{};
  int rc = vob_attype_get_info(vob().handle(), dbid(), STG_AREA_DEFAULT, &record);
  // On failure info is left as the caller passed it.
  if (rc != 0) {
    st.set(rc);
    return;
  }
  // The assignment makes its own copies of the texts, so it has to come before the record is
  // freed.
  info = record;
  vob_attype_free_vinfo(&record);
  st.set_ok();
}

void RPO_AttributeTypeRep::insert_own(std::ostream& os) const {
  GCL_Indent indent(nullptr);
  // The print-out has no status to return, so a failed read is reported as two lines of output
  // instead.
  GCL_Status local;
  RPO_AttributeTypeInfo info = empty_attribute_info();
  restrictions(local, info);
  if (!local.is_ok()) {
    os << indent << "ERROR: Failed to get Attribute Type Restrictions.\n";
    os << indent << local.error_message().c_str() << "\n";
    return;
  }
  const char* kind = RPO_AttributeTypeInfo::TypeToString(info.kind());
  os << indent << "Type: " << (kind ? kind : "NULL") << "\n";
  if (info.default_value())
    os << indent << "Default Value: " << info.default_value()->c_str() << "\n";
  if (info.greater_than())
    os << indent << "Greater than " << (info.greater_or_equal() ? "or equal to " : "")
       << info.greater_than()->c_str() << "\n";
  if (info.less_than())
    os << indent << "Less than " << (info.less_or_equal() ? "or equal to " : "")
       << info.less_than()->c_str() << "\n";
  if (info.enum_values().Length() > 0) {
    os << indent << "Enum Values:\n";
    // The level is static and shared, so it must come down again after the loop or later output
    // stays indented too deep.
    ++GCL_Indent::m_indent_level;
    for (unsigned i = 0; i < info.enum_values().Length(); ++i)
      os << indent << "\"" << info.enum_values().ItemAt(i).c_str() << "\"\n";
    --GCL_Indent::m_indent_level;
  }
}

// Edits its argument in place and returns it: abc becomes "abc". Quotes already inside the text
// are not escaped.
GCL_String& RPO_AttributeTypeRep::quote_wrap(GCL_String& text) {
  text.insert(0, GCL_String("\""));
  text.append("\"");
  return text;
}

void RPO_AttributeTypeRep::resendable_restrictions(GCL_Status& st,
                                                   RPO_AttributeTypeInfo& info) const {
  restrictions(st, info);
  // Kinds other than string go back as they were read, and so does a failed read with its status.
  if (!st.is_ok() || info.kind() != VOB_VTYPE_STRING) return;
  // Read-back string values lose their quotes; the library strips one pair
  // when it parses them again.
  if (info.default_value()) {
    // Works on a copy because quote_wrap edits in place. A default read back as red is sent as
    // "red", so that the parser's stripping yields red again.
    GCL_String d(*info.default_value());
    info.SetDefault(quote_wrap(d).c_str());
  }
  GCL_StringList wrapped(32);
  for (unsigned i = 0; i < info.enum_values().Length(); ++i) {
    GCL_String v(info.enum_values().ItemAt(i));
    wrapped.Append(quote_wrap(v));
  }
  // The values are a list of texts, which SetEnumValues does not take, so the definition is
  // rebuilt through the constructor. The temporary copies info's texts before the assignment
  // replaces them.
  info = RPO_AttributeTypeInfo(
      info.kind(), info.default_value() ? info.default_value()->c_str() : nullptr,
      info.greater_than() ? info.greater_than()->c_str() : nullptr, info.greater_or_equal(),
      info.less_than() ? info.less_than()->c_str() : nullptr, info.less_or_equal(), wrapped);
}

void RPO_AttributeTypeRep::redefine(GCL_Status& st, const RPO_AttributeTypeUpdate& record,
                                    const GCL_String& comment) {
  // A record that asks for no redefinition is a success and makes no library call.
  if (!record.Redefined()) {
    st.set_ok();
    return;
  }
  GCL_ImsgRedirect redirect(st);
  const uint32_t mask = record.m_type_change_mask;
  vob_master_kind_t kind = 0;
  vob_occurs_t occ = 0;
  RPO_AttributeTypeInfo info = empty_attribute_info();
  // The chain stops at the first failed read and returns with its status. With only OccursSet (1)
  // in the mask, 1 & 4 is 0, so the master kind is read from the VOB, occurs comes from the
  // record, and the restrictions are read and quoted.
  if (!given_or_read(st, mask & RPO_TypeObjUpdate::MasterKindSet, record.m_master_kind, kind,
                     [this](GCL_Status& s, vob_master_kind_t& v) { master_kind(s, v); }) ||
      !given_or_read(st, mask & RPO_TypeObjUpdate::OccursSet, record.m_occurs, occ,
                     [this](GCL_Status& s, vob_occurs_t& v) { occurs(s, v); }) ||
      !given_or_read(st, record.m_own_change_mask & RPO_AttributeTypeUpdate::InfoSet,
                     record.m_info, info, [this](GCL_Status& s, RPO_AttributeTypeInfo& v) {
                       // The plain restrictions method would not do here, since GetInfo below has
                       // the library parse these texts again. An info given in the record is used
                       // exactly as the caller set it.
                       resendable_restrictions(s, v);
                     }))
    return;
  // An unset globalness needs no read, because the library has a value for leaving it as it is.
  const vob_globalness_t glob =
      (mask & RPO_TypeObjUpdate::GlobalnessSet) ? record.m_globalness : VOB_GLOBALNESS_AS_IS;
  RPO_VinfoGuard guard;
  stg_area_t area = STG_AREA_DEFAULT;
  info.GetInfo(st, guard.record, area);
  // Texts that don't parse end the redefinition here, before anything in the VOB is changed.
  if (!st.is_ok()) return;
  RPO_EventInfo event(comment);
  // Held in a named local because the call below gets a raw pointer into it.
  const GCL_String context = view_context();
  st.set(vob_attype_redefine(vob().handle(), dbid(), occ, glob, 0, kind, &guard.record,
                             context.c_str(), event.info()));
}

RPO_AttributeTypeRep* RPO_AttributeTypeRep::null_instance() {
  return rpo_null_instance(m_null_instance);
}
