// RPO_AttributeTypeInfo: texts in, texts out; the VOB library parses them.
// Every change makes its new texts and list aside and then takes them at
// once: a failed allocation leaves the definition as it was, and no owned
// text is freed while still held.
#include "rpo_attribute_type_info.h"

#include <memory>

#include "gcl_imsg_redirect.h"
#include "rpo_list_stage.h"
#include "rpo_value.h"

namespace {

// Frees a text made aside if a later step throws before take has released it.
typedef std::unique_ptr<GCL_String> Owned;

// A new owned copy, or none for a null text.
Owned own(const char* text) { return Owned(text ? new GCL_String(text) : nullptr); }

// Puts a text made aside in place of the one held; throws nothing.
void take(GCL_String*& held, Owned& made) noexcept {
  // Deleting null does nothing, so this also works for a member that has held no text yet. The
  // caller's Owned is empty afterwards.
  delete held;
  held = made.release();
}

// Each value's text goes to the front of the list.
void insert_values(GCL_StringList& list, int count, const vob_value_s* values) {
  if (!values) return;  // no records, whatever the count
  // Inserting at the front turns the order round: records a, b, c end up as c, b, a.
  for (int i = 0; i < count; ++i) list.Insert(RPO_Value(values[i]).unparse());
}

// Keeps an absent text (null) distinct from an empty one on its way to own or to the library.
const char* text_or_null(const GCL_String* s) { return s ? s->c_str() : nullptr; }

// If either pointer is null, the texts are equal only when both are. An absent text therefore
// differs from an empty one.
bool same(const GCL_String* a, const GCL_String* b) {
  if (!a || !b) return a == b;
  return a->compare(*b) == 0;
}

}  // namespace

// Stores the kind as given, without the range check that SetType makes.
RPO_AttributeTypeInfo::RPO_AttributeTypeInfo(int kind, const char* default_value,
                                             const char* greater_than, bool greater_or_equal,
                                             const char* less_than, bool less_or_equal,
                                             const GCL_StringList& enum_values)
    : m_kind(kind),
      m_default(nullptr),
      m_greater_than(nullptr),
      m_less_than(nullptr),
      m_less_or_equal(less_or_equal),
      m_greater_or_equal(greater_or_equal),
      m_enum_values(enum_values) {
  // A throw inside a constructor skips the destructor, so all three copies stay in their Owned
  // holders until the last one exists. Only then do the raw members take them.
  Owned d = own(default_value), g = own(greater_than), l = own(less_than);
  take(m_default, d);
  take(m_greater_than, g);
  take(m_less_than, l);
}

// Starts as an empty definition because copy_data frees the texts it replaces, so the pointers
// must already be null, and because SetType may leave the kind as it is.
RPO_AttributeTypeInfo::RPO_AttributeTypeInfo(const RPO_AttributeTypeInfo& other)
    : m_kind(0),
      m_default(nullptr),
      m_greater_than(nullptr),
      m_less_than(nullptr),
      m_less_or_equal(false),
      m_greater_or_equal(false),
      m_enum_values(32) {
  copy_data(other);
}

RPO_AttributeTypeInfo::~RPO_AttributeTypeInfo() { clear_data(); }

// A kind outside the range is ignored without notice and the former kind stays.
void RPO_AttributeTypeInfo::SetType(int kind) {
  if (kind >= VOB_VTYPE_NONE && kind <= VOB_VTYPE_OPAQUE) m_kind = kind;
}

const char* RPO_AttributeTypeInfo::TypeToString(int kind) {
  static const char* const names[] = {"integer", "real", "time", "string", "opaque"};
  // The table must follow the order of the VOB_VTYPE constants: VOB_VTYPE_INTEGER gives index 0,
  // the next kind index 1. Any kind outside the range gives null, which callers have to expect.
  return kind >= VOB_VTYPE_INTEGER && kind <= VOB_VTYPE_OPAQUE ? names[kind - VOB_VTYPE_INTEGER]
                                                                : nullptr;
}

void RPO_AttributeTypeInfo::SetDefault(const char* text) {
  // Copying before the old text is freed lets a caller pass a pointer into the default held now.
  Owned made = own(text);
  take(m_default, made);
}

void RPO_AttributeTypeInfo::SetGreaterThan(const char* text, bool or_equal) {
  Owned made = own(text);
  take(m_greater_than, made);
  // The flag is stored even when a null text has just removed the bound, and operator== compares
  // it all the same.
  m_greater_or_equal = or_equal;
}

void RPO_AttributeTypeInfo::SetLessThan(const char* text, bool or_equal) {
  Owned made = own(text);
  take(m_less_than, made);
  m_less_or_equal = or_equal;
}

void RPO_AttributeTypeInfo::SetEnumValues(int count, vob_value_s* values) {
  // Null records or a count below 1 leave the present values alone, so this call cannot be used to
  // empty the list.
  if (!values || count < 1) return;
  RPO_ListStage<GCL_StringList> enums(m_enum_values);
  insert_values(enums.next(), count, values);
  enums.commit();
}

void RPO_AttributeTypeInfo::clear_data() {
  delete m_default;
  delete m_less_than;
  delete m_greater_than;
  // The pointers must not keep their old values, since a later take or a second clear would delete
  // them again.
  m_default = m_less_than = m_greater_than = nullptr;
  m_less_or_equal = m_greater_or_equal = false;
  m_kind = 0;
  m_enum_values.Clear();
}

// Takes over the other's whole definition, absent texts included: where other has no default, the
// one held here is removed.
void RPO_AttributeTypeInfo::copy_data(const RPO_AttributeTypeInfo& other) {
  Owned def = own(text_or_null(other.m_default));
  Owned lo = own(text_or_null(other.m_greater_than));
  Owned hi = own(text_or_null(other.m_less_than));
  RPO_ListStage<GCL_StringList> enums(m_enum_values, other.m_enum_values);
  SetType(other.m_kind);
  take(m_default, def);
  take(m_greater_than, lo);
  m_greater_or_equal = other.m_greater_or_equal;
  take(m_less_than, hi);
  m_less_or_equal = other.m_less_or_equal;
  enums.commit();
}

// Unlike the copy from another definition, this one merges: a default or bound missing from the
// record leaves the present one in place. To get the record's content alone, start from an empty
// definition, as the callers of restrictions in RPO_AttributeTypeRep do.
void RPO_AttributeTypeInfo::copy_data(const vob_attype_vinfo_s& record) {
  Owned def, lo, hi;
  if (record.default_value) def = own(RPO_Value(*record.default_value).unparse().c_str());
  if (record.lo) lo = own(RPO_Value(*record.lo).unparse().c_str());
  if (record.hi) hi = own(RPO_Value(*record.hi).unparse().c_str());
  RPO_ListStage<GCL_StringList> enums(m_enum_values);
  if (record.enum_count > 0) insert_values(enums.next(), record.enum_count, record.enums);
  SetType(record.kind);
  if (record.default_value) take(m_default, def);
  if (record.lo) {
    take(m_greater_than, lo);
    // The record says whether a bound is excluded, the member whether it is included, hence the
    // inversion. A lo of 5 with lo_excl 0 reads as "greater than or equal to 5", with lo_excl 1 as
    // "greater than 5".
    m_greater_or_equal = record.lo_excl == 0;
  }
  if (record.hi) {
    take(m_less_than, hi);
    m_less_or_equal = record.hi_excl == 0;
  }
  enums.commit();
}

RPO_AttributeTypeInfo& RPO_AttributeTypeInfo::operator=(const RPO_AttributeTypeInfo& other) {
  // Self-assignment has nothing to do, so the copies are not made.
  if (this != &other) copy_data(other);
  return *this;
}

RPO_AttributeTypeInfo& RPO_AttributeTypeInfo::operator=(const vob_attype_vinfo_s& record) {
  copy_data(record);
  return *this;
}

bool RPO_AttributeTypeInfo::operator==(const RPO_AttributeTypeInfo& other) const {
  return m_kind == other.m_kind && m_greater_or_equal == other.m_greater_or_equal &&
         m_less_or_equal == other.m_less_or_equal && same(m_default, other.m_default) &&
         same(m_greater_than, other.m_greater_than) && same(m_less_than, other.m_less_than) &&
         m_enum_values == other.m_enum_values;
}

// Has the library parse the texts into record, the reverse of copy_data from a record. The result
// code lands in st, and callers check it before using the record.
void RPO_AttributeTypeInfo::GetInfo(GCL_Status& st, vob_attype_vinfo_s& record,
                                    stg_area_t& area) const {
  const unsigned n = m_enum_values.Length();
  // Holds pointers only, while the list keeps the strings, so the list must not change before the
  // call returns. There is at least one slot even when the list is empty.
  std::unique_ptr<const char*[]> texts(new const char*[n ? n : 1]);
  for (unsigned i = 0; i < n; ++i) texts[i] = m_enum_values.ItemAt(i).c_str();
  GCL_ImsgRedirect redirect(st);
  // The two negated flags undo the inversion made in copy_data: a bound that may be equal is
  // passed as not exclusive.
  int rc = vob_attype_strs_to_vinfo(TypeToString(m_kind), text_or_null(m_default),
                                    text_or_null(m_greater_than), !m_greater_or_equal,
                                    text_or_null(m_less_than), !m_less_or_equal, texts.get(), int(n),
                                    area, &record);
  st.set(rc);
}
