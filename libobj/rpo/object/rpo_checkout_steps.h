// Steps the checkouts of elements, versions and checkout records share: the
// view's values that the checkout calls take, and the element's pathname
// made from a selector by stripping its version extension.
#ifndef VELO_RPO_CHECKOUT_STEPS_H
#define VELO_RPO_CHECKOUT_STEPS_H

#include <cstring>

#include "gcl_status.h"
#include "gcl_string.h"
#include "rpo_buffers.h"
#include "rpo_obj_selector.h"
#include "rpo_object_id.h"
#include "rpo_status_codes.h"
#include "rpo_view_tag.h"
#include "tbs.h"

struct RPO_CheckoutView {
  RPO_ObjectId oid;
  GCL_String tag, host, local_path;

  // False, with st failed, when one of them cannot be read.
  bool read(GCL_Status& st, const RPO_ViewTag& view) {
    return view.object_id(st, oid).is_ok() && view.tag(st, tag).is_ok() &&
           view.host(st, host).is_ok() && view.local_path(st, local_path).is_ok();
  }
};

// The selector's text without its version extension, in a 1024-byte
// buffer. The text is at most 1023 characters; a longer one is refused
// (RPO_E_FAILED) rather than cut, as a cut path could name another element.
inline bool rpo_strip_selector(GCL_Status& st, const RPO_ObjSelector& selector,
                               char (&buffer)[kRpoPathBuffer]) {
  GCL_String text = selector.string();
  if (text.length() >= sizeof buffer) {
    st.set(RPO_E_FAILED);
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.length() + 1);
  tbs_strip_ver_ext_chars(buffer);
  return true;
}

#endif
