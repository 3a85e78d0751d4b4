// RPO_Version: the handle, and the version a view selects.
#include "rpo_version.h"

#include "gcl_assert.h"
#include "rpo_element.h"
#include "rpo_view_tag.h"
#include "vob_elem.h"

RPO_Version::RPO_Version() : RPO_FileSysObj(RPO_VersionRep::null_instance()) {}

// A body that is not a version makes the cast yield null, leaving a handle without a body.
RPO_Version::RPO_Version(const RPO_VobObject& other)
    : RPO_FileSysObj(dynamic_cast<RPO_VersionRep*>(other._xxx_body())) {}

RPO_Version::RPO_Version(GCL_Status& st, const RPO_Element& element, const GCL_String& id)
    : RPO_FileSysObj(new RPO_VersionRep(st, element, id)) {}

RPO_Version::RPO_Version(GCL_Status& st, const RPO_ObjSelector& selector, bool snapshot)
    : RPO_FileSysObj(new RPO_VersionRep(st, selector, snapshot)) {}

RPO_Version::RPO_Version(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObj(new RPO_VersionRep(st, vob, dbid)) {}

// Finds the version of an element that a view selects: the view gives its tag, the VOB layer turns
// element and tag into a dbid, and the handle is built from that. Until the lookup has succeeded
// out is not touched.
void RPO_Version::version_in_view(GCL_Status& st, const RPO_Element& element,
                                  const RPO_ViewTag& view, RPO_Version& out, bool flag) {
  // A handle without a body counts as null.
  bool element_null = !element._xxx_body() || element.is_null();
  if (!GCL_Assert::gcl_check(st, !element_null, "libobj/rpo/rpo_version", 119)) return;
  // The body is checked before is_null(), as for the element above; the tag lookup below needs a
  // usable view.
  bool view_null = !view.body() || view.body()->is_null();
  if (!GCL_Assert::gcl_check(st, !view_null, "libobj/rpo/rpo_version", 120)) return;
  GCL_String tag;
  if (!view.tag(st, tag).is_ok()) return;
  uint32_t version = 0;
  int rc = vob_elem_get_view_version(element.vob().handle(), element.dbid(), tag.c_str(),
                                     flag ? 1 : 0, &version);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  // The value found is a dbid in the element's VOB, not a version number. Here out is assigned
  // even if construction fails, so st has to be checked.
  out = RPO_Version(st, element.vob(), version);
}
