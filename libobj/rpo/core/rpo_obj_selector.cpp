// RPO_ObjSelector: object selectors parsed and composed through the VOB
// library, and the context a selector gets when its text gives none.
#include "rpo_obj_selector.h"

#include "gcl_imsg_redirect.h"
#include "rpo_buffers.h"
#include "rpo_vob_pathname.h"

namespace {
// Selectors, their parts and composed texts fit in this many bytes.
}  // namespace

// Turns selector text into its parts (specifier, kind, context) through the VOB library, or
// composes the text from the parts. The two parsing constructors prefill their fields and run
// parse(), which stores the parts and ends in set_context(); the composing constructor calls
// set_context() itself, and the pathname constructor needs neither. A failed parse goes through
// make_null(), which leaves the same state as the default constructor.
const GCL_String RPO_ObjSelector::m_default_context(".");
const RPO_ObjSelector::Kind RPO_ObjSelector::m_default_kind(VOB_OBJSEL_KIND_PNAME);

RPO_ObjSelector::Kind::Kind(const GCL_String& name)
    : m_kind(vob_utl_str_to_objsel_kind(name.c_str())) {}

RPO_ObjSelector::Kind::Kind(const RPO_MetaType& mtype)
    : m_kind(vob_utl_mtype_to_objsel_kind(mtype.mtype())) {}

RPO_MetaType RPO_ObjSelector::Kind::metatype() const {
  return RPO_MetaType(vob_utl_objsel_kind_to_mtype(m_kind));
}

GCL_String RPO_ObjSelector::Kind::string() const {
  return GCL_String(vob_utl_objsel_kind_to_str(m_kind));
}

RPO_ObjSelector::RPO_ObjSelector() : m_kind(), m_default_context_flag(false) {}

RPO_ObjSelector::RPO_ObjSelector(const RPO_ObjSelector& other)
    : m_string(other.m_string),
      m_object_specifier(other.m_object_specifier),
      m_context(other.m_context),
      m_kind(other.m_kind),
      m_default_context_flag(other.m_default_context_flag) {}

RPO_ObjSelector::RPO_ObjSelector(GCL_Status& st, const GCL_String& text)
    : m_string(text),
      m_context(m_default_context),
      m_kind(m_default_kind),
      m_default_context_flag(false) {
  parse(st, text, VOB_OBJSEL_KIND_PNAME, false);
}

// Parses into a local selector and assigns it at the end. The given kind only starts the parse:
// as_given is true, so on success the parser's kind replaces it, even when that is
// VOB_OBJSEL_KIND_NONE.
RPO_ObjSelector::RPO_ObjSelector(GCL_Status& st, const GCL_String& text, const Kind& kind)
    : m_kind(), m_default_context_flag(false) {
  RPO_ObjSelector built;
  built.m_string = text;
  built.m_context = m_default_context;
  built.m_kind = kind;
  built.parse(st, text, kind.kind(), true);
  *this = built;
}

RPO_ObjSelector::RPO_ObjSelector(GCL_Status& st, const GCL_String& name,
                                 const GCL_String& kind_name, const GCL_String& context)
    : m_object_specifier(name), m_kind(kind_name), m_default_context_flag(false) {
  GCL_ImsgRedirect redirect(st);
  // A failed composition leaves the buffer as it was: empty.
  char buffer[kRpoPathBuffer];
  buffer[0] = '\0';
  vob_utl_create_objsel(m_kind.kind(), name.c_str(), context.c_str(), sizeof buffer, buffer);
  m_string = GCL_String(buffer);
  // Replaced only after the composition, which thus gets the kind as looked up, and before
  // set_context(), which then applies the pathname rule: with an empty context, m_context becomes
  // name.
  if (m_kind == VOB_OBJSEL_KIND_NONE) m_kind = Kind(VOB_OBJSEL_KIND_PNAME);
  set_context(context);
  st.set_ok();
}

// The path serves as text, specifier and context alike, the same result set_context() gives a
// pathname without a context.
RPO_ObjSelector::RPO_ObjSelector(GCL_Status& st, const RPO_VobPathname& path)
    : m_string(path.path()),
      m_object_specifier(path.path()),
      m_context(path.path()),
      m_kind(VOB_OBJSEL_KIND_PNAME),
      m_default_context_flag(false) {
  st.set_ok();
}

RPO_ObjSelector::~RPO_ObjSelector() {}

RPO_ObjSelector& RPO_ObjSelector::operator=(const RPO_ObjSelector& other) {
  if (this != &other) {
    m_string = other.m_string;
    m_object_specifier = other.m_object_specifier;
    m_context = other.m_context;
    m_kind = other.m_kind;
    m_default_context_flag = other.m_default_context_flag;
  }
  return *this;
}

// Only the text counts: selectors with one text but different kinds are equal.
bool RPO_ObjSelector::operator==(const RPO_ObjSelector& other) const {
  return m_string.compare(other.m_string) == 0;
}

int RPO_ObjSelector::parse(GCL_Status& st, const GCL_String& text, vob_objsel_kind_t start_kind,
                           bool as_given) {
  GCL_ImsgRedirect redirect(st);
  char spec[kRpoPathBuffer];
  char context[kRpoPathBuffer];
  spec[0] = context[0] = '\0';
  vob_objsel_kind_t kind = VOB_OBJSEL_KIND_NONE;
  int result = vob_utl_parse_objsel(text.c_str(), start_kind, &kind, sizeof spec, spec,
                                    sizeof context, context);
  if (result != 0) {
    st.set(result);
    make_null();
    return result;
  }
  m_object_specifier = GCL_String(spec);
  // With as_given false, an answer of VOB_OBJSEL_KIND_NONE keeps the prefilled pathname kind, so
  // an empty context becomes the specifier. With true, NONE is stored and an empty context sets
  // the default flag instead.
  if (as_given || kind != VOB_OBJSEL_KIND_NONE) m_kind = Kind(kind);
  // Comes after the specifier and kind are stored, because set_context() reads both.
  set_context(GCL_String(context));
  st.set_ok();
  return 0;
}

void RPO_ObjSelector::set_context(const GCL_String& context) {
  if (context.length() != 0) {
    m_context = context;
  } else if (m_kind == VOB_OBJSEL_KIND_PNAME) {
    m_context = m_object_specifier;
  } else if (m_kind == VOB_OBJSEL_KIND_VOB) {
    m_context = m_string;
  } else {
    // m_context is left alone here: after a parsing constructor it still holds the prefilled ".".
    m_default_context_flag = true;
  }
}

void RPO_ObjSelector::make_null() {
  m_string = GCL_String();
  m_object_specifier = GCL_String();
  m_context = GCL_String();
  m_kind = Kind();
  m_default_context_flag = false;
}
