// RPO_ObjSelector: the selector that takes its missing context from an open
// VOB's tag.
#include "gcl_imsg_redirect.h"
#include "rpo_buffers.h"
#include "rpo_obj_selector.h"
#include "rpo_vob.h"
#include "rpo_vob_tag.h"

// Parses the text into specifier, kind and context, and borrows the VOB's tag as context when the
// text names none. Parsing comes first because its result decides whether the tag is needed; a
// parse failure makes the selector null.
RPO_ObjSelector::RPO_ObjSelector(GCL_Status& st, const GCL_String& text, const Kind& kind,
                                 const RPO_Vob& vob)
    : m_string(text), m_context(m_default_context), m_kind(kind), m_default_context_flag(false) {
  GCL_ImsgRedirect redirect(st);
  char spec[kRpoPathBuffer];
  char context[kRpoPathBuffer];
  spec[0] = context[0] = '\0';
  vob_objsel_kind_t parsed = VOB_OBJSEL_KIND_NONE;
  int result = vob_utl_parse_objsel(text.c_str(), kind.kind(), &parsed, sizeof spec, spec,
                                    sizeof context, context);
  if (result != 0) {
    st.set(result);
    make_null();
    return;
  }
  m_object_specifier = GCL_String(spec);
  m_kind = Kind(parsed);
  GCL_String c(context);
  // A context written in the text wins. Without a real VOB body there is no tag to ask, so the
  // context stays empty.
  if (c.length() == 0 && vob.body() && vob.body() != RPO_VobRep::null_instance()) {
    RPO_VobTag tag;
    vob.tag(st, tag);
    if (!st.is_ok()) return;
    tag.tag(st, c);
    if (!st.is_ok()) return;
    m_default_context_flag = true;
  }
  set_context(c);
  st.set_ok();
}
