// RPO_ViewTag: the view tag handle and the public face of the current, set
// and working-directory views.
#include "rpo_view_tag.h"

#include "gcl_imsg_redirect.h"
#include "rpo_obj_selector.h"
#include "rpo_vob_pathname.h"
#include "view.h"

// Wraps view-tag bodies in handles and offers the body's static name finders as calls that give
// back either a name or a whole tag. Constructors taking a name, a region, a view id or a registry
// entry build the body directly, while those taking a pathname or a selector resolve it to a name
// first. The calls returning a name run the finders quietly; the ones filling a tag let them print
// and report through the caller's status.
RPO_ViewTag::RPO_ViewTag() : GCL_Handle<RPO_ViewTagRep>(RPO_ViewTagRep::null_instance()) {}

RPO_ViewTag::RPO_ViewTag(GCL_Status& st, const GCL_String& name)
    : GCL_Handle<RPO_ViewTagRep>(new RPO_ViewTagRep(st, name)) {}

RPO_ViewTag::RPO_ViewTag(GCL_Status& st, const GCL_String& name, const GCL_String& region)
    : GCL_Handle<RPO_ViewTagRep>(new RPO_ViewTagRep(st, name, region)) {}

RPO_ViewTag::RPO_ViewTag(GCL_Status& st, const RPO_ObjectId& view)
    : GCL_Handle<RPO_ViewTagRep>(new RPO_ViewTagRep(st, view)) {}

RPO_ViewTag::RPO_ViewTag(GCL_Status& st, rgy_entry_h_t_struct* const& entry)
    : GCL_Handle<RPO_ViewTagRep>(new RPO_ViewTagRep(st, entry)) {}

// Starts as the null handle, so a path that resolves to no view leaves it on the shared null body.
// On success the second construction sets st again from the registry lookup, so a name that was
// found can still end in an error.
RPO_ViewTag::RPO_ViewTag(GCL_Status& st, const RPO_VobPathname& path) : RPO_ViewTag() {
  GCL_String name = RPO_ViewTagRep::path_to_view_tag_str(st, path, false);
  if (st.is_ok()) *this = RPO_ViewTag(st, name);
}

RPO_ViewTag::RPO_ViewTag(GCL_Status& st, const RPO_ObjSelector& selector) : RPO_ViewTag() {
  GCL_String name = RPO_ViewTagRep::objsel_to_view_tag_str(st, selector, false);
  if (st.is_ok()) *this = RPO_ViewTag(st, name);
}

RPO_ViewTag::RPO_ViewTag(RPO_ViewTagRep* rep) : GCL_Handle<RPO_ViewTagRep>(rep) {}

// The status is local and dropped, so an empty string is the caller's only sign of failure.
GCL_String RPO_ViewTag::current_view_tagname() {
  GCL_Status local;
  return RPO_ViewTagRep::current_view_tag_str(local, true);
}

GCL_String RPO_ViewTag::set_view_tagname() {
  GCL_Status local;
  return RPO_ViewTagRep::set_view_tag_str(local, true);
}

GCL_String RPO_ViewTag::working_directory_view_tagname() {
  GCL_Status local;
  return RPO_ViewTagRep::wd_view_tag_str(local, true);
}

GCL_String RPO_ViewTag::objsel_view_context(const RPO_ObjSelector& selector) {
  GCL_Status local;
  return RPO_ViewTagRep::objsel_to_view_tag_str(local, selector, true);
}

namespace {
// The finder's call is an argument, so it has run and set st before this body starts. On failure
// out keeps the tag it held.
void tag_by_name(GCL_Status& st, const GCL_String& name, RPO_ViewTag& out) {
  if (st.is_ok()) out = RPO_ViewTag(st, name);
}
}  // namespace

void RPO_ViewTag::current_view_tag(GCL_Status& st, RPO_ViewTag& out) {
  tag_by_name(st, RPO_ViewTagRep::current_view_tag_str(st, false), out);
}

void RPO_ViewTag::set_view_tag(GCL_Status& st, RPO_ViewTag& out) {
  tag_by_name(st, RPO_ViewTagRep::set_view_tag_str(st, false), out);
}

void RPO_ViewTag::working_directory_view_tag(GCL_Status& st, RPO_ViewTag& out) {
  tag_by_name(st, RPO_ViewTagRep::wd_view_tag_str(st, false), out);
}

void RPO_ViewTag::set_current_view_tag(GCL_Status& st, const RPO_ViewTag& tag) {
  GCL_ImsgRedirect redirect(st);
  GCL_String name;
  tag.tag(st, name);
  // Registration comes first, and the view is made current only if it returned 0; st receives the
  // code of the last call made.
  int rc = view_register_view_tag(name.c_str(), 1);
  if (rc == 0) rc = view_set_current_view_chdir(name.c_str());
  st.set(rc);
}
